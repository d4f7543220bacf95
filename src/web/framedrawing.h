#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace pelmora::web {

// How the windows that hold a web view draw their frames.
enum class FrameDrawing {
    // The toolkit's own way: the engine composes its pages with OpenGL, the
    // view draws them into a texture, and every frame of its window is
    // composed whole with OpenGL. Cheap on a graphics processor.
    OpenGL,
    // On the processor: the engine composes its pages in software, the view
    // paints as any widget does, and only the part of the window that changed
    // goes to the screen. Where OpenGL is itself a software rasteriser, each
    // frame composed whole costs the main thread 11 to 18 ms; this way a
    // blinking caret costs a few tenths of a millisecond.
    Software,
};

// Whether an OpenGL renderer, by its GL_RENDERER name, draws on the processor
// (Mesa's llvmpipe, softpipe and swrast, SwiftShader, Windows' own GDI
// renderer).
bool isSoftwareRenderer(const QByteArray &renderer);

// Whether the process can reach a graphics processor at all: on Linux, a
// device node of one (a DRM card or render node, NVIDIA's, WSL's); elsewhere
// always. graphicsDevices lists the device nodes there are.
bool graphicsProcessorReachable(const QStringList &graphicsDevices);

// The device nodes of graphics processors present on this machine (Linux).
QStringList graphicsDevices();

// Whether the user chose how Qt Quick draws (QT_QUICK_BACKEND or
// QSG_RHI_BACKEND): then the program leaves it to the toolkit.
bool userChoseFrameDrawing(const QProcessEnvironment &environment);

// To be called before the application object is made. Where no graphics
// processor can be reached the windows will draw in software, and on X11 the
// toolkit is told not to set up OpenGL at all: the engine's module would
// otherwise make an OpenGL context at start, and loading a software
// rasteriser for it costs 100 to 200 ms before the first window appears.
void prepareFrameDrawing();

// To be called once the application object exists and before the first web
// view is made. Decides how frames are drawn and tells the toolkit: in
// software where OpenGL is missing or draws on the processor, unless the user
// chose (see userChoseFrameDrawing); else as the toolkit sets up.
FrameDrawing chooseFrameDrawing();

// How frames are drawn now, as the toolkit was told (also when
// chooseFrameDrawing was never called, as in tests).
FrameDrawing frameDrawing();

} // namespace pelmora::web
