// How long the main window takes per keystroke to find in a favourites list.
// List A holds 20,000 entries, Japanese and ASCII mixed; the find field is
// typed in as the user would (「経費」, then "abc", then erased back to
// nothing), and each keystroke is timed from the field's change until the
// list has laid out and painted what it shows. The first keystroke, which
// also makes each entry's comparison key, is given apart.
//
//     bench_findfavourites [entries, default 20000] [rounds, default 7]
//
// Prints one line per round and a summary; nothing is asserted.

#include "store/datafolder.h"
#include "store/favourites.h"
#include "ui/listview.h"
#include "ui/tform1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

class StandInView : public pelmora::web::WebView
{
public:
    using WebView::WebView;
    void Navigate(const QString &) override {}
    void CreateWebView() override {}
    void CloseWebView() override {}
    void GoBack() override {}
    void GoForward() override {}
    QString LocationURL() const override { return QStringLiteral("https://example.com/page"); }
    QString DocumentTitle() const override { return QStringLiteral("A page"); }
    void ExecuteScript(const QString &) override {}
    void CopySelection() override {}
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QList<pelmora::store::Favourite> mixedEntries(int count)
{
    const QStringList words = {QStringLiteral("経費精算"),      QStringLiteral("会議室予約"),
                               QStringLiteral("ﾏﾆｭｱﾙ"),         QStringLiteral("ＡＢＣ商事"),
                               QStringLiteral("Release notes"), QStringLiteral("天気予報"),
                               QStringLiteral("経理部"),        QStringLiteral("abc news"),
                               QStringLiteral("ガイド"),        QStringLiteral("旅費・経費"),
                               QStringLiteral("Wiki"),          QStringLiteral("経費abcシート"),
                               QStringLiteral("レシピ"),        QStringLiteral("Bug tracker"),
                               QStringLiteral("ﾆｭｰｽ速報")};
    QList<pelmora::store::Favourite> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("%1 %2 第%3号")
                                  .arg(words[i % words.size()], words[(i / 7) % words.size()])
                                  .arg(i);
        const QString url =
            QStringLiteral("https://www%1.example.co.jp/docs/page-%2.html").arg(i % 97).arg(i);
        entries.append({title, url, true});
    }
    return entries;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    QTemporaryDir dir;
    const pelmora::store::DataFolder data(dir.path());
    data.ensureFolders();
    pelmora::store::saveFavourites(data.favouriteFiles(0), mixedEntries(entries));

    pelmora::ui::TForm1 form(data, [](QWidget *parent) { return new StandInView(parent); });
    form.show();
    QCoreApplication::processEvents();
    pelmora::ui::ListView *list = form.ListView1;
    auto *field = form.findChild<QLineEdit *>(QStringLiteral("findFavourites"));
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(entries / 2));

    // The field's text after each keystroke.
    const QStringList typed = {QStringLiteral("経"),      QStringLiteral("経費"),
                               QStringLiteral("経費a"),   QStringLiteral("経費ab"),
                               QStringLiteral("経費abc"), QStringLiteral("経費ab"),
                               QStringLiteral("経費a"),   QStringLiteral("経費"),
                               QStringLiteral("経"),      QString()};
    const auto keystroke = [&](const QString &text) {
        QElapsedTimer clock;
        clock.start();
        field->setText(text);
        list->indexAt(QPoint(1, 1)); // lays out the rows still shown
        list->viewport()->repaint();
        return clock.nsecsElapsed() / 1e6;
    };

    std::printf("entries: %d\n", entries);
    form.findChild<QWidget *>(QStringLiteral("findFavouritesBar"))->show();
    const double first = keystroke(typed.first());
    field->clear();
    std::printf("first keystroke, comparison keys made: %.2f ms (%d shown)\n", first,
                list->filter(typed.first()));
    field->setText(QString());

    QList<double> all;
    for (int round = 0; round < rounds; ++round) {
        QList<double> times;
        for (const QString &text : typed)
            times << keystroke(text);
        all << times;
        QStringList shown;
        for (double t : times)
            shown << QString::number(t, 'f', 2);
        std::printf("round %d, ms per keystroke: %s\n", round + 1, qPrintable(shown.join(u' ')));
        std::fflush(stdout);
    }
    {
        QElapsedTimer c;
        for (const QString &text : typed) {
            c.start();
            list->filter(text);
            const double f = c.nsecsElapsed() / 1e6;
            c.start();
            list->indexAt(QPoint(1, 1));
            const double l = c.nsecsElapsed() / 1e6;
            c.start();
            list->viewport()->repaint();
            const double p = c.nsecsElapsed() / 1e6;
            std::printf("PROBE filter %.2f layout %.2f paint %.2f\n", f, l, p);
        }
    }
    std::printf("per keystroke over %d rounds: median %.2f ms, worst %.2f ms\n", rounds,
                median(all), *std::max_element(all.begin(), all.end()));
    form.close();
    return 0;
}
