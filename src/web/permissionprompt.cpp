/*
 * Takes a permission request through three stages: an answer already remembered, an open prompt
 * that asks the same, or a new box. The open prompts stand in one static list, which the
 * constructor and destructor keep up to date. A prompt ends either through decide, which remembers
 * the answer and passes it on, or through dismiss, which drops the waiting requests unanswered.
 * Both set m_answered first, so the closing of the box that follows can't count as a second
 * answer.
 */
#include "permissionprompt.h"

#include "texts.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QHash>
#include <QPointer>
#include <QWebEnginePage>
#include <utility>

namespace pelmora::web {

namespace {

// Scheme, host and port remain, so the same host on another port counts as another site.
QString siteOf(const QUrl &origin)
{
    return origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

// Unknown features are told apart by the engine's code, mapped below zero to keep clear of the
// known kinds: code 0 becomes -1, code 3 becomes -4.
QPair<QString, int> keyOf(const PermissionRequest &request)
{
    const int feature = request.kind == PermissionRequest::Kind::Unknown ? -1 - request.engineCode
                                                                         : int(request.kind);
    return {siteOf(request.origin), feature};
}

void reply(const PermissionRequest &request, bool allowed)
{
    if (request.answer)
        request.answer(allowed);
}

} // namespace

std::optional<bool> PermissionAnswers::find(const PermissionRequest &request) const
{
    const auto known = m_answers.constFind(keyOf(request));
    if (known == m_answers.cend())
        return std::nullopt;
    // A remembered denial is a value too: callers must test whether the optional is set before
    // they look at the bool in it.
    return known.value();
}

void PermissionAnswers::remember(const PermissionRequest &request, bool allowed)
{
    m_answers.insert(keyOf(request), allowed);
}

QString PermissionPrompt::featureText(const PermissionRequest &request)
{
    using Kind = PermissionRequest::Kind;
    // There is no default case, so that a compiler can warn when a new kind has no text here.
    switch (request.kind) {
    case Kind::Notifications:
        return texts::notifications;
    case Kind::Geolocation:
        return texts::geolocation;
    case Kind::Microphone:
        return texts::microphone;
    case Kind::Camera:
        return texts::camera;
    case Kind::CameraAndMicrophone:
        return texts::cameraAndMicrophone;
    case Kind::MouseLock:
        return texts::mouseLock;
    case Kind::Screen:
        return texts::screen;
    case Kind::ScreenAndAudio:
        return texts::screenAndAudio;
    case Kind::Clipboard:
        return texts::clipboard;
    case Kind::LocalFonts:
        return texts::localFonts;
    case Kind::Unknown:
        break;
    }
    return texts::unknownFeature(request.engineCode);
}

BoxRequest PermissionPrompt::question(QWidget *parent, const PermissionRequest &request)
{
    BoxRequest box;
    box.name = QStringLiteral("PermissionPrompt");
    box.icon = QMessageBox::Question;
    box.title = texts::permissionCaption;
    box.textFormat = Qt::PlainText; // the origin comes from the site
    box.text = texts::siteAsksPermission(siteOf(request.origin));
    box.informativeText = featureText(request);
    // Each button has to appear in the text and name tables below as well, under the same value.
    box.buttons = Allow | Deny;
    box.plainButtons = true;
    box.buttonTexts = {{Allow, texts::allow}, {Deny, texts::deny}};
    box.buttonNames = {{Allow, QStringLiteral("allowButton")},
                       {Deny, QStringLiteral("denyButton")}};
    // Nothing is granted by a stray Enter: the safe answer is the default.
    box.defaultButton = Deny;
    // Escape or closing the box reports Deny, which decide then remembers like a pressed button.
    box.escapeButton = Deny;
    box.parent = parent;
    // The page asks, not the user: the box blocks no window.
    box.fromPage = true;
    return box;
}

QList<QPointer<PermissionPrompt>> &PermissionPrompt::waitingPrompts()
{
    static QList<QPointer<PermissionPrompt>> prompts;
    return prompts;
}

void PermissionPrompt::handle(QWidget *parent, const PermissionRequest &request,
                              PermissionAnswers &answers)
{
    if (const std::optional<bool> known = answers.find(request)) {
        reply(request, *known);
        return;
    }
    // The same answers object is part of the match, so prompts that serve another one are passed
    // over.
    for (const QPointer<PermissionPrompt> &prompt : std::as_const(waitingPrompts())) {
        if (prompt && prompt->asks(request, answers)) {
            if (request.answer)
                prompt->m_waiting << request.answer;
            return;
        }
    }
    auto *prompt = new PermissionPrompt(request, answers);
    // The box's callback may run after the prompt has gone, so it holds a guarded pointer and not
    // the bare one.
    const QPointer<PermissionPrompt> alive(prompt);
    QMessageBox *box =
        Boxes::open(question(parent, request), [alive](QMessageBox::StandardButton answer) {
            if (alive)
                alive->decide(answer == Allow);
        });
    if (!box) { // answered in advance
        // With no box there is no parent to delete the prompt, so it has to be deleted here.
        delete prompt;
        return;
    }
    // From here on the box owns the prompt, and dismiss finds the box to close as its parent.
    prompt->setParent(box);
}

void PermissionPrompt::withdraw(const PermissionRequest &request)
{
    // Works on a copy, since closing a box can destroy its prompt, and the destructor changes the
    // shared list.
    const QList<QPointer<PermissionPrompt>> prompts = waitingPrompts();
    for (const QPointer<PermissionPrompt> &prompt : prompts)
        if (prompt && prompt->m_request.page == request.page &&
            keyOf(prompt->m_request) == keyOf(request))
            prompt->dismiss();
}

PermissionPrompt::PermissionPrompt(const PermissionRequest &request, PermissionAnswers &answers)
    : m_request(request), m_answers(answers)
{
    if (request.answer)
        m_waiting << request.answer;
    waitingPrompts().append(this);
    // The question belongs to the document that asked it: not every engine
    // version withdraws it when the page moves on or goes away.
    if (QWebEnginePage *page = request.page) {
        // loadStarted also comes for a reload, so a question doesn't outlast the document even
        // when the address stays the same.
        connect(page, &QWebEnginePage::loadStarted, this, &PermissionPrompt::dismiss);
        connect(page, &QObject::destroyed, this, &PermissionPrompt::dismiss);
    }
}

PermissionPrompt::~PermissionPrompt()
{
    waitingPrompts().removeAll(this);
    // Also sweeps out entries whose prompt has gone and whose pointer has turned null.
    waitingPrompts().removeAll(nullptr);
}

bool PermissionPrompt::asks(const PermissionRequest &request,
                            const PermissionAnswers &answers) const
{
    // An answered prompt may still be in the list until its box is destroyed; a request that
    // joined it then would never be answered.
    return !m_answered && &answers == &m_answers && request.page == m_request.page &&
           keyOf(request) == keyOf(m_request);
}

void PermissionPrompt::decide(bool allowed)
{
    if (m_answered)
        return;
    m_answered = true;
    // Remembered before the page hears of it, so that a new request made from within an answer
    // finds it at once.
    m_answers.remember(m_request, allowed);
    // The list is emptied before the first call, so each waiting request is answered once, even if
    // a call leads back here.
    for (const std::function<void(bool)> &answer : std::exchange(m_waiting, {}))
        answer(allowed);
    // The answer stands for the site from now on: the same question of
    // another page of it has its answer too.
    const QList<QPointer<PermissionPrompt>> prompts = waitingPrompts();
    for (const QPointer<PermissionPrompt> &other : prompts) {
        if (!other || other == this || other->m_answered || &other->m_answers != &m_answers ||
            keyOf(other->m_request) != keyOf(m_request))
            continue;
        // The nested call goes through the list as well, but m_answered makes it skip the prompts
        // already done, so the recursion ends. The dismiss after it finds the prompt answered and
        // only closes its box.
        other->decide(allowed);
        other->dismiss();
    }
}

void PermissionPrompt::dismiss()
{
    if (!m_answered) {
        // Must come before the close below: closing reports Deny to decide, which would otherwise
        // remember a denial the user never gave.
        m_answered = true;
        m_waiting.clear();
    }
    if (auto *box = qobject_cast<QWidget *>(parent()))
        box->close();
}

} // namespace pelmora::web
