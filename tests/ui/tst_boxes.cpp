// The one way the program asks a message box: the real box built from a
// request, what answers it, and an answer given in advance.
#include "../common/boxanswers.h"
#include "ui/failuredialog.h"
#include "web/boxes.h"
#include "web/downloadquestion.h"
#include "web/pagebox.h"
#include "web/permissionprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using pelmora::web::Boxes;
using pelmora::web::BoxRequest;
using Button = QMessageBox::StandardButton;

// Lets a BoxRequest be a column of a test table: addColumn and QFETCH carry the value through Qt's
// meta-type system. The macro specialises a template of the global namespace, so it has to stand
// outside the anonymous one below.
Q_DECLARE_METATYPE(BoxRequest)

namespace {

// How the test answers the real box: a key, or a click on a button.
enum class Press { Enter, Escape, CloseBox, Click };

// Title and text are the same for each box made here, so a test can expect them word for word.
// NoButton as default or escape button leaves the choice to the toolkit.
BoxRequest request(const QString &name, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons,
                   Button defaultButton = QMessageBox::NoButton,
                   Button escapeButton = QMessageBox::NoButton)
{
    BoxRequest r;
    r.name = name;
    r.icon = icon;
    r.title = QStringLiteral("題名");
    r.text = QStringLiteral("本文");
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.escapeButton = escapeButton;
    return r;
}

// Three buttons with texts of their own. Retry is the default and Cancel the escape button, so
// Enter, Escape and the close box reach only those two; Discard has to be clicked.
BoxRequest closeFailure()
{
    BoxRequest r = request(QStringLiteral("FailureBox"), QMessageBox::Critical,
                           QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel,
                           QMessageBox::Retry, QMessageBox::Cancel);
    r.buttonTexts = {{QMessageBox::Retry, QStringLiteral("再試行")},
                     {QMessageBox::Discard, QStringLiteral("保存せずに終了")},
                     {QMessageBox::Cancel, QStringLiteral("キャンセル")}};
    return r;
}

BoxRequest downloadQuestion()
{
    // Built by the program's own code, so the rows test the question as it is really asked. The
    // parent is filled in later, by realBox.
    return pelmora::web::DownloadQuestion::request(QStringLiteral("a.bin"), 2048,
                                                   QStringLiteral("http://127.0.0.1"), nullptr);
}

// The box the user would answer now.
QMessageBox *shownBox()
{
    // A modal box is found here. A box asked by a page is non-modal and is never the active modal
    // widget, so the loop below looks for it among the top-level windows.
    if (auto *modal = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        return modal;
    // A closed box can stay in this list until it is deleted, so only a visible one counts as
    // shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && pelmora::web::isPageBox(w))
            return qobject_cast<QMessageBox *>(w);
    return nullptr;
}

// A box's button by what it answers; a plain one is found by its name.
QAbstractButton *buttonOf(QMessageBox *box, const BoxRequest &request, Button which)
{
    // Null is what defaultButton() and escapeButton() of a box give when none was set, so callers
    // can compare the two directly, also for a request that names none.
    if (which == QMessageBox::NoButton)
        return nullptr;
    if (QAbstractButton *standard = box->button(which))
        return standard;
    // A plain button is not known to the box under a standard value, so button() gives null for
    // it; the request's buttonNames tells which object name stands for that value.
    return box->findChild<QAbstractButton *>(request.buttonNames.value(which));
}

// The real question for a geolocation request. It is asked without a parent here; realBox and
// openedWithoutWaiting each set their own window afterwards.
BoxRequest permissionQuestion()
{
    pelmora::web::PermissionRequest asked;
    asked.origin = QUrl(QStringLiteral("https://a.test"));
    asked.kind = pelmora::web::PermissionRequest::Kind::Geolocation;
    return pelmora::web::PermissionPrompt::question(nullptr, asked);
}

// Answers the shown box as the user would: a key, its close box, or a click on button.
void answerAs(Press press, QMessageBox *shown, QAbstractButton *button)
{
    switch (press) {
    case Press::Enter:
        QTest::keyClick(shown, Qt::Key_Return);
        break;
    case Press::Escape:
        QTest::keyClick(shown, Qt::Key_Escape);
        break;
    // Closing the window makes a QMessageBox answer with its escape button, the same one the
    // Escape key gives.
    case Press::CloseBox:
        shown->close();
        break;
    // The only case that uses button, which must not be null here: a row with Press::Click has to
    // name a button in its "clicked" column. The other rows pass NoButton, for which buttonOf
    // gives null.
    case Press::Click:
        button->click();
        break;
    }
}

} // namespace

class TestBoxes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void realBox_data();
    void realBox();
    // The same rows serve both ways of asking, so an answer given in advance goes through each
    // request the real box is tried with. The "press" and "clicked" columns are simply not fetched
    // there.
    void answeredInAdvance_data() { realBox_data(); }
    void answeredInAdvance();
    void answererGoesWithTheTest();
    void toldWithoutWaiting();
    void openedWithoutWaiting_data();
    void openedWithoutWaiting();
    void failureBoxAsAsked();
};

void TestBoxes::cleanup()
{
    // The answerer is shared by the whole process, and the test runner calls this after each row,
    // also after a failed one. The lambda set by answeredInAdvance refers to locals of that test,
    // so it must not stay in place once the test has returned.
    Boxes::answerWith({});
}

void TestBoxes::realBox_data()
{
    QTest::addColumn<BoxRequest>("box");
    QTest::addColumn<Press>("press");
    QTest::addColumn<Button>("clicked"); // with Press::Click
    QTest::addColumn<Button>("answer");

    // One button, and neither default nor escape named. The toolkit takes a sole button for both,
    // so Enter and the close box both answer Ok.
    const BoxRequest failure =
        request(QStringLiteral("FailureBox"), QMessageBox::Critical, QMessageBox::Ok);
    QTest::newRow("failure: Enter") << failure << Press::Enter << Button::NoButton << Button::Ok;
    QTest::newRow("failure: close box")
        << failure << Press::CloseBox << Button::NoButton << Button::Ok;
    QTest::newRow("close failed: Enter retries")
        << closeFailure() << Press::Enter << Button::NoButton << Button::Retry;
    QTest::newRow("close failed: Escape keeps open")
        << closeFailure() << Press::Escape << Button::NoButton << Button::Cancel;
    QTest::newRow("close failed: close box keeps open")
        << closeFailure() << Press::CloseBox << Button::NoButton << Button::Cancel;
    QTest::newRow("close failed: without saving")
        << closeFailure() << Press::Click << Button::Discard << Button::Discard;
    // No escape button is named here either, but the toolkit picks Cancel by itself: Escape and
    // the close box are expected to give Cancel, Enter the named default Ok.
    const BoxRequest search = request(QStringLiteral("SearchConfirmation"), QMessageBox::NoIcon,
                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    QTest::newRow("search: Enter") << search << Press::Enter << Button::NoButton << Button::Ok;
    QTest::newRow("search: Escape")
        << search << Press::Escape << Button::NoButton << Button::Cancel;
    QTest::newRow("search: close box")
        << search << Press::CloseBox << Button::NoButton << Button::Cancel;
    const BoxRequest refused =
        request(QStringLiteral("BookmarkImportRefused"), QMessageBox::Warning, QMessageBox::Ok);
    QTest::newRow("warning: Escape") << refused << Press::Escape << Button::NoButton << Button::Ok;
    const BoxRequest error =
        request(QStringLiteral("ApplicationError"), QMessageBox::Critical, QMessageBox::Ok);
    QTest::newRow("application error: Enter")
        << error << Press::Enter << Button::NoButton << Button::Ok;
    // Enter must give the harmless answer, since a page can bring up this question while the user
    // is typing. Saving takes a click, as the last row shows.
    QTest::newRow("download: Enter does not save")
        << downloadQuestion() << Press::Enter << Button::NoButton << Button::Cancel;
    QTest::newRow("download: closed")
        << downloadQuestion() << Press::CloseBox << Button::NoButton << Button::Cancel;
    // The question's two answers are written as plain Cancel and Ok here; openedWithoutWaiting
    // expects the same question's answers under the names Deny and Allow.
    QTest::newRow("permission: Enter denies")
        << permissionQuestion() << Press::Enter << Button::NoButton << Button::Cancel;
    QTest::newRow("permission: allowed")
        << permissionQuestion() << Press::Click << Button::Ok << Button::Ok;
    QTest::newRow("download: saved")
        << downloadQuestion() << Press::Click << Button::Save << Button::Save;
}

void TestBoxes::realBox()
{
    QFETCH(BoxRequest, box);
    QFETCH(Press, press);
    QFETCH(Button, clicked);
    QFETCH(Button, answer);

    // The owner has to be on screen before the box is asked over it. It is also the context of
    // both timers below, so neither can fire once the owner is gone.
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    box.parent = &owner;

    // A failed check inside the lambda returns from the lambda only, and realBox would go on. This
    // flag is set after the last check, so QVERIFY(checked) also catches a timer that stopped
    // halfway or never ran.
    bool checked = false;
    // Runs once the box is shown, inside the loop that waits for it.
    QTimer::singleShot(0, &owner, [&] {
        QMessageBox *shown = shownBox();
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), box.name);
        QCOMPARE(shown->parentWidget(), &owner);
        QCOMPARE(shown->icon(), box.icon);
        QCOMPARE(shown->windowTitle(), box.title);
        QCOMPARE(shown->text(), box.text);
        QCOMPARE(shown->informativeText(), box.informativeText);
        QCOMPARE(shown->textFormat(), box.textFormat);
        // Plain buttons are added as the box's own and not as standard ones, so standardButtons()
        // is empty for such a box although buttons() is not.
        QCOMPARE(shown->standardButtons(),
                 box.plainButtons ? QMessageBox::StandardButtons() : box.buttons);
        // Each standard button is one bit, so the count of set bits is the count of buttons:
        // Retry, Discard and Cancel make 3. This holds for plain buttons too, where the line above
        // can't tell.
        QCOMPARE(shown->buttons().size(), qPopulationCount(uint(box.buttons.toInt())));
        // A page's box blocks no window even though ask() waits for it; the others block the whole
        // application.
        QCOMPARE(shown->windowModality(), box.fromPage ? Qt::NonModal : Qt::ApplicationModal);
        QCOMPARE(pelmora::web::isPageBox(shown), box.fromPage);
        for (auto it = box.buttonTexts.cbegin(); it != box.buttonTexts.cend(); ++it)
            QCOMPARE(buttonOf(shown, box, it.key())->text(), it.value());
        for (auto it = box.buttonNames.cbegin(); it != box.buttonNames.cend(); ++it)
            QCOMPARE(buttonOf(shown, box, it.key())->objectName(), it.value());
        if (box.plainButtons) {
            // Where the desktop gives standard buttons pictures, these have none.
            for (QAbstractButton *button : shown->buttons())
                QVERIFY(button->icon().isNull());
            // Placed as the standard buttons they stand for: one accepts, Cancel rejects.
            for (QAbstractButton *button : shown->buttons())
                QCOMPARE(shown->buttonRole(button),
                         button == buttonOf(shown, box, QMessageBox::Cancel)
                             ? QMessageBox::RejectRole
                             : QMessageBox::AcceptRole);
        }
        // Unset, the toolkit's own choice decides (seen in what Enter and Escape answer).
        QCOMPARE(shown->defaultButton(), buttonOf(shown, box, box.defaultButton));
        QCOMPARE(shown->escapeButton(), buttonOf(shown, box, box.escapeButton));
        checked = true;
    });
    // Kept apart from the checks and started after them, so it comes second. If a check fails and
    // leaves its lambda early, this one still answers the box, and ask() returns instead of
    // waiting forever.
    QTimer::singleShot(0, &owner, [&] {
        QMessageBox *shown = shownBox();
        if (!shown)
            return;
        answerAs(press, shown, buttonOf(shown, box, clicked));
    });
    // ask() runs an event loop of its own until the box is answered, and both timers fire inside
    // it. They must therefore be started before this call.
    QCOMPARE(Boxes::ask(box), answer);
    QVERIFY(checked);
    QVERIFY(!shownBox());
}

void TestBoxes::answeredInAdvance()
{
    QFETCH(BoxRequest, box);
    QFETCH(Button, answer);

    QList<QString> namesAsked;
    // QVERIFY returns without a value, which a lambda that gives back a Button can't do. The check
    // on shownBox() therefore sits in a small lambda of its own, called on the spot.
    Boxes::answerWith([&](const BoxRequest &asked) {
        namesAsked << asked.name;
        // Nothing is shown while the answer is given.
        [&] { QVERIFY(!shownBox()); }();
        return answer;
    });
    QCOMPARE(Boxes::ask(box), answer);
    // Comparing the whole list also shows that the answerer was called exactly once for one
    // question.
    QCOMPARE(namesAsked, QList<QString>{box.name});
    // Boxes keeps the requests it was asked while an answerer is set; the whole request is there,
    // not only its name.
    const QList<BoxRequest> asked = Boxes::asked();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().name, box.name);
    QCOMPARE(asked.first().text, box.text);
    QCOMPARE(asked.first().buttons, box.buttons);
}

// Boxes are answered while the answerer lives; after it, they are shown again.
void TestBoxes::answererGoesWithTheTest()
{
    const BoxRequest search = request(QStringLiteral("SearchConfirmation"), QMessageBox::NoIcon,
                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    {
        // The inner block sets how long the answerer lives: it is gone at the closing brace, and
        // what follows meets the real box again.
        AnsweredBoxes boxes;
        QCOMPARE(Boxes::ask(search), Button::Cancel); // no answer given: as Escape
        boxes.answer(QStringLiteral("SearchConfirmation"), Button::Ok);
        QCOMPARE(Boxes::ask(search), Button::Ok);
        // The question without a prepared answer is recorded as well, so two asks make two
        // entries.
        QCOMPARE(boxes.seen.size(), 2);
    }
    QVERIFY(Boxes::asked().isEmpty());
    // With no answerer left the next ask() shows a real box and waits, so the key press has to be
    // queued beforehand.
    QTimer::singleShot(0, qApp, [] {
        if (QMessageBox *shown = shownBox())
            QTest::keyClick(shown, Qt::Key_Escape);
    });
    QCOMPARE(Boxes::ask(search), Button::Cancel);
}

// A box that only tells stands over its parent's window alone, and goes when closed.
void TestBoxes::toldWithoutWaiting()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    BoxRequest told =
        request(QStringLiteral("PrintFailedBox"), QMessageBox::Warning, QMessageBox::Ok);
    told.parent = &owner;
    {
        // While the answerer lives, tell() only records the box, as name and text joined by a
        // colon, and makes no widget under the owner.
        AnsweredBoxes boxes;
        Boxes::tell(told);
        QCOMPARE(boxes.texts(), QStringList{"PrintFailedBox: 本文"});
        QVERIFY(!owner.findChild<QMessageBox *>());
    }

    Boxes::tell(told);
    // tell() returns with the box still open, so it can be looked up at once among the owner's
    // children. The QPointer turns null when the box is deleted, which may take a turn of the
    // event loop; the last line waits for that.
    const QPointer<QMessageBox> shown = owner.findChild<QMessageBox *>();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->objectName(), QStringLiteral("PrintFailedBox"));
    QCOMPARE(shown->windowModality(), Qt::WindowModal);
    QCOMPARE(shown->text(), QStringLiteral("本文"));
    QTest::keyClick(shown, Qt::Key_Escape);
    QTRY_VERIFY(!shown);
}

void TestBoxes::openedWithoutWaiting_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<Button>("clicked"); // with Press::Click
    QTest::addColumn<Button>("answer");
    using pelmora::web::PermissionPrompt;
    QTest::newRow("Enter denies") << Press::Enter << Button::NoButton << PermissionPrompt::Deny;
    QTest::newRow("Escape denies") << Press::Escape << Button::NoButton << PermissionPrompt::Deny;
    QTest::newRow("closed denies") << Press::CloseBox << Button::NoButton << PermissionPrompt::Deny;
    QTest::newRow("allowed") << Press::Click << PermissionPrompt::Allow << PermissionPrompt::Allow;
}

// The permission question: opened over its window, answered later.
void TestBoxes::openedWithoutWaiting()
{
    QFETCH(Press, press);
    QFETCH(Button, clicked);
    QFETCH(Button, answer);

    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    BoxRequest box = permissionQuestion();
    box.parent = &owner;
    QList<Button> answers;
    // open() returns the box at once and hands the answer to the callback later. The callback
    // writes to a local list, so the box has to be answered before this test returns; the check
    // just below shows that nothing was answered by opening it.
    const QPointer<QMessageBox> shown = Boxes::open(box, [&](Button given) { answers << given; });
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(answers.isEmpty());
    // A page asks it: it blocks no window.
    QCOMPARE(shown->windowModality(), Qt::NonModal);
    QVERIFY(pelmora::web::isPageBox(shown));
    QCOMPARE(shown->objectName(), QStringLiteral("PermissionPrompt"));
    QCOMPARE(shown->buttons().size(), 2);
    QCOMPARE(buttonOf(shown, box, pelmora::web::PermissionPrompt::Allow)->text(),
             QStringLiteral("許可"));
    QCOMPARE(buttonOf(shown, box, pelmora::web::PermissionPrompt::Deny)->text(),
             QStringLiteral("拒否"));
    QCOMPARE(shown->defaultButton(), buttonOf(shown, box, pelmora::web::PermissionPrompt::Deny));
    answerAs(press, shown, buttonOf(shown, box, clicked));
    // No waiting here: the callback has run by the time the key, close or click returns. One entry
    // in the list also means the box answered once, not again while closing.
    QCOMPARE(answers, QList<Button>{answer});
    QTRY_VERIFY(!shown);
}

// The failure box as the program asks it.
void TestBoxes::failureBoxAsAsked()
{
    // Must exist before showFailure is called, which would otherwise put up a real box with nobody
    // to answer it.
    AnsweredBoxes boxes;
    pelmora::ui::showFailure(QStringLiteral("Cannot open x"));
    QCOMPARE(boxes.seen.size(), 1);
    const BoxRequest &asked = boxes.seen.first().request;
    QCOMPARE(asked.name, QStringLiteral("FailureBox"));
    QCOMPARE(asked.icon, QMessageBox::Critical);
    // The caller gives only a text. The title expected is this test program's name, and the text
    // comes back with a full stop: "Cannot open x" turns into "Cannot open x.".
    QCOMPARE(asked.title, QStringLiteral("tst_boxes"));
    QCOMPARE(asked.text, QStringLiteral("Cannot open x."));
    QCOMPARE(asked.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
