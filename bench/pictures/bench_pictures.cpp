// What the pictures cost the main window's start: making every icon, then
// drawing each the first time at 16 pixels (and the program's icon at 32, as
// the window manager asks), then drawing them all again. The first drawing
// reads the pictures; it happens once per process, so each run measures it
// once, and a few runs show the spread:
//
//     for i in $(seq 10); do QT_QPA_PLATFORM=offscreen bench_pictures; done
//
// It uses only ui/pictures.h, so the same file builds against any version of
// the pictures to compare them. Prints one line; nothing is asserted.

#include "ui/pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <cstdio>

using pelmora::ui::ImageList;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    QList<QIcon> icons;
    for (int i = 0; i < ImageList::count(); ++i)
        icons.append(ImageList::icon(i));
    icons.append(pelmora::ui::padlockIcon());
    const QIcon program = pelmora::ui::programIcon();
    const qint64 made = timer.nsecsElapsed();

    for (const QIcon &icon : icons)
        icon.pixmap(ImageList::Size);
    program.pixmap(16);
    program.pixmap(32);
    const qint64 first = timer.nsecsElapsed();

    for (const QIcon &icon : icons)
        icon.pixmap(ImageList::Size);
    program.pixmap(16);
    program.pixmap(32);
    const qint64 again = timer.nsecsElapsed();

    std::printf("make %lld us, first drawing %lld us, drawing again %lld us\n", made / 1000,
                (first - made) / 1000, (again - first) / 1000);
    return 0;
}
