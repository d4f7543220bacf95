#include "web/engine.h"
#include "web/permissionprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

using pelmora::web::Engine;
using pelmora::web::PermissionPrompt;
using pelmora::web::PermissionRequest;

namespace {

// The prompts' boxes on screen.
QList<QWidget *> shownPrompts()
{
    QList<QWidget *> prompts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("PermissionPrompt"))
            prompts << w;
    return prompts;
}

// A request of a site, as a page makes it; the answer lands in *answer.
PermissionRequest requestOf(const QString &site, std::optional<bool> *answer)
{
    PermissionRequest request;
    request.origin = QUrl(site);
    request.kind = PermissionRequest::Kind::Geolocation;
    request.answer = [answer](bool allowed) { *answer = allowed; };
    return request;
}

} // namespace

// Each engine (a profile and what goes with it) keeps the answers its user
// gave: a second engine in the same process asks again.
class TestEngines : public QObject
{
    Q_OBJECT

private slots:
    void permissionAnswersAreTheEngines_data();
    void permissionAnswersAreTheEngines();
    void cleanup();
};

void TestEngines::permissionAnswersAreTheEngines_data()
{
    QTest::addColumn<bool>("allow");
    QTest::newRow("allowed") << true;
    QTest::newRow("denied") << false;
}

void TestEngines::permissionAnswersAreTheEngines()
{
    QFETCH(bool, allow);
    Engine first;
    Engine second;
    QWidget host;
    const QString site = QStringLiteral("https://a.test");

    std::optional<bool> answer;
    PermissionPrompt::handle(&host, requestOf(site, &answer), first.permissionAnswers());
    QTRY_COMPARE(shownPrompts().size(), 1);
    QWidget *prompt = shownPrompts().first();
    prompt
        ->findChild<QAbstractButton *>(allow ? QStringLiteral("allowButton")
                                             : QStringLiteral("denyButton"))
        ->click();
    QTRY_COMPARE(answer, std::optional<bool>(allow));

    // The same engine answers at once.
    QTRY_VERIFY(shownPrompts().isEmpty());
    std::optional<bool> again;
    PermissionPrompt::handle(&host, requestOf(site, &again), first.permissionAnswers());
    QCOMPARE(again, std::optional<bool>(allow));
    QVERIFY(shownPrompts().isEmpty());

    // The other one has no answer yet: its user is asked.
    std::optional<bool> other;
    PermissionPrompt::handle(&host, requestOf(site, &other), second.permissionAnswers());
    QTRY_COMPARE(shownPrompts().size(), 1);
    QVERIFY(!other);
}

void TestEngines::cleanup()
{
    for (QWidget *prompt : shownPrompts())
        delete prompt;
}

QTEST_MAIN(TestEngines)
#include "tst_engines.moc"
