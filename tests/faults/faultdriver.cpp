// The fault suite's child process: the main window over a fake web view, on a
// program folder, offscreen.
//
//   faultdriver start <folder>
//       shows the window (the show sequence reads everything) and ends without
//       closing, so nothing is written. Exit code 0.
//   faultdriver close <folder> <generation>
//       shows the window, replaces every list, the memos and the placement by
//       the generation's content, and closes. After a failed close it prints
//       "close-failed", waits for a line on standard input and closes again.
//       Exit code 0: closed at once; 3: closed at the second try; 4: never.
//
// Every failure box is answered and printed as "box: <text>".

#include "../common/fakewebview.h"
#include "../common/modalanswerer.h"
#include "ui/listview.h"
#include "ui/services.h"
#include "ui/tform1.h"

#include <QApplication>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <string>

using pelmora::ui::TForm1;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The content a close of this generation stores. List C and the memos span
// several pages, so that a small disk runs full in the middle of the close.
void fill(TForm1 &form, int generation)
{
    const QString g = QString::number(generation);
    const auto lists = form.favouriteLists();
    for (int k = 0; k < 5; ++k) {
        lists[k]->clear();
        const int count = k == 2 ? 40 : 2 + k;
        for (int j = 0; j < count; ++j) {
            QString title = QStringLiteral("G%1 list %2 entry %3").arg(g).arg(k + 1).arg(j);
            if (k == 2)
                title += QString(200, QLatin1Char('c'));
            lists[k]->appendFavourite(
                title, QStringLiteral("http://g%1.invalid/%2/%3").arg(g).arg(k + 1).arg(j),
                (j + generation) % 2 == 0);
        }
    }
    form.ListViewMojiretu->clear();
    for (int j = 0; j < 30; ++j)
        form.ListViewMojiretu->appendText(QStringLiteral("G%1 memo %2 ").arg(g).arg(j) +
                                          QString(400, QLatin1Char('m')));
    const QRect outer(100 + generation, 50 + generation, 700 + generation, 500 + generation);
    form.setGeometry(outer - form.windowHandle()->frameMargins());
}

pelmora::web::WebView *makeFake(QWidget *parent)
{
    return new FakeWebView(parent);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool closing = args.size() == 4 && args[1] == QLatin1String("close");
    if (!closing && !(args.size() == 3 && args[1] == QLatin1String("start"))) {
        std::fprintf(stderr, "usage: faultdriver start <folder> | close <folder> <generation>\n");
        return 2;
    }
    pelmora::ui::services().homePage = QStringLiteral("http://home.invalid");

    // Every box is answered with OK and printed.
    BoxAnswerer boxes(
        [](const BoxAnswerer::Seen &box) { say(QStringLiteral("box: ") + box.text); });
    TForm1 form(pelmora::store::DataFolder(args[2]), makeFake);
    form.show();
    say(QStringLiteral("shown"));
    if (!closing)
        return 0;

    fill(form, args[3].toInt());
    if (form.close()) {
        say(QStringLiteral("closed"));
        return 0;
    }
    say(QStringLiteral("close-failed"));
    std::string line;
    std::getline(std::cin, line);
    if (form.close()) {
        say(QStringLiteral("closed"));
        return 3;
    }
    say(QStringLiteral("close-failed"));
    return 4;
}
