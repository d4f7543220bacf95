#include "permissionprompt.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QApplication>
#include <QHash>
#include <QPushButton>

namespace pelmora::web {

namespace {

// This run's answers, by origin and feature.
QHash<QPair<QString, int>, bool> &answers()
{
    static QHash<QPair<QString, int>, bool> map;
    return map;
}

QPair<QString, int> keyOf(const QUrl &origin, QWebEnginePage::Feature feature)
{
    return {origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash), int(feature)};
}

void reply(QWebEnginePage *page, const QUrl &origin, QWebEnginePage::Feature feature, bool allowed)
{
    page->setFeaturePermission(origin, feature,
                               allowed ? QWebEnginePage::PermissionGrantedByUser
                                       : QWebEnginePage::PermissionDeniedByUser);
}

} // namespace

QString PermissionPrompt::featureText(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications:
        return QStringLiteral("通知の表示");
    case QWebEnginePage::Geolocation:
        return QStringLiteral("現在地の取得");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("マイクの使用");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("カメラの使用");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("カメラとマイクの使用");
    case QWebEnginePage::MouseLock:
        return QStringLiteral("マウス ポインターの固定");
    case QWebEnginePage::DesktopVideoCapture:
        return QStringLiteral("画面の共有");
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("画面と音声の共有");
    }
    return QStringLiteral("不明な機能 (%1)").arg(int(feature));
}

void PermissionPrompt::handle(QWebEnginePage *page, QWidget *parent, const QUrl &origin,
                              QWebEnginePage::Feature feature)
{
    const auto known = answers().constFind(keyOf(origin, feature));
    if (known != answers().cend()) {
        reply(page, origin, feature, known.value());
        return;
    }
    auto *prompt = new PermissionPrompt(page, parent, origin, feature);
    prompt->open();
}

void PermissionPrompt::withdraw(QWebEnginePage *page, const QUrl &origin,
                                QWebEnginePage::Feature feature)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *prompt = qobject_cast<PermissionPrompt *>(widget);
        if (prompt && !prompt->m_answered && prompt->m_page == page && prompt->m_origin == origin &&
            prompt->m_feature == feature) {
            prompt->m_answered = true;
            prompt->close();
        }
    }
}

PermissionPrompt::PermissionPrompt(QWebEnginePage *page, QWidget *parent, const QUrl &origin,
                                   QWebEnginePage::Feature feature)
    : QMessageBox(parent), m_page(page), m_origin(origin), m_feature(feature)
{
    setObjectName(QStringLiteral("PermissionPrompt"));
    setAttribute(Qt::WA_DeleteOnClose);
    setIcon(QMessageBox::Question);
    setWindowTitle(QStringLiteral("アクセス許可"));
    setTextFormat(Qt::PlainText); // the origin comes from the site
    setText(QStringLiteral("%1 が次の許可を求めています。")
                .arg(origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash)));
    setInformativeText(featureText(feature));
    m_allow = addButton(QStringLiteral("許可"), QMessageBox::AcceptRole);
    m_allow->setObjectName(QStringLiteral("allowButton"));
    m_deny = addButton(QStringLiteral("拒否"), QMessageBox::RejectRole);
    m_deny->setObjectName(QStringLiteral("denyButton"));
    // Nothing is granted by a stray Enter: the safe answer is the default.
    setDefaultButton(static_cast<QPushButton *>(m_deny));
    setEscapeButton(m_deny);
    connect(this, &QMessageBox::finished, this, [this] { decide(clickedButton() == m_allow); });
}

void PermissionPrompt::decide(bool allowed)
{
    if (m_answered)
        return;
    m_answered = true;
    answers().insert(keyOf(m_origin, m_feature), allowed);
    if (m_page)
        reply(m_page, m_origin, m_feature, allowed);
}

} // namespace pelmora::web
