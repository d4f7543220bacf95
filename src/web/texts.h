#pragma once

#include <QString>
#include <QWebEnginePage>
#include <utility>

// Every text the web views and their pages' boxes show, in one place. The
// program speaks Japanese only and has no translation catalogue, so the texts
// are plain literals, never tr(). What a page or a site gives (its title,
// origin, message, a file's name) is never part of them but an argument,
// shown as plain text.
namespace pelmora::web::texts {

// Words several boxes share.
inline const QString ok = QStringLiteral("OK");
inline const QString cancel = QStringLiteral("キャンセル");
inline const QString unknown = QStringLiteral("不明");

// A page's JavaScript boxes.
inline const QString pageMessageCaption = QStringLiteral("ページからのメッセージ");
inline QString siteMessageCaption(const QString &site)
{
    return QStringLiteral("%1 からのメッセージ").arg(site);
}
inline const QString stopPageBoxes = QStringLiteral("このページのダイアログを今後表示しない");
// The engine's question before a page is left, in the program's words.
inline const QString engineLeaveQuestion =
    QStringLiteral("Are you sure you want to leave this page? Changes that you made may not be "
                   "saved.");
inline const QString leaveQuestion =
    QStringLiteral("このページから移動しますか？入力した内容は保存されない場合があります。");

// Sign-in.
inline const QString signInCaption = QStringLiteral("サインイン");
inline const QString signIn = QStringLiteral("サインイン");
inline const QString userName = QStringLiteral("ユーザー名:");
inline const QString password = QStringLiteral("パスワード:");
inline QString siteAsksSignIn(const QString &site)
{
    return QStringLiteral("%1 がユーザー名とパスワードを求めています。").arg(site);
}
inline QString siteSays(const QString &realm)
{
    return QStringLiteral("サイトからのメッセージ: %1").arg(realm);
}
inline const QString notEncrypted = QStringLiteral("この接続は暗号化されていません。");
inline QString proxyAsksSignIn(const QString &proxy)
{
    return QStringLiteral("プロキシ %1 がユーザー名とパスワードを求めています。").arg(proxy);
}
inline QString proxySays(const QString &realm)
{
    return QStringLiteral("プロキシからのメッセージ: %1").arg(realm);
}
// In the status line, while a page that asked again at once after a cancel
// is answered with a cancel.
inline const QString signInRefused =
    QStringLiteral("このページはキャンセルの直後にまたサインインを求めたため、キャンセルしました。"
                   "再読み込みするか別のページに移動すると、また尋ねます。");

// Permission questions.
inline const QString permissionCaption = QStringLiteral("アクセス許可");
inline QString siteAsksPermission(const QString &site)
{
    return QStringLiteral("%1 が次の許可を求めています。").arg(site);
}
inline const QString allow = QStringLiteral("許可");
inline const QString deny = QStringLiteral("拒否");
inline const QString notifications = QStringLiteral("通知の表示");
inline const QString geolocation = QStringLiteral("現在地の取得");
inline const QString microphone = QStringLiteral("マイクの使用");
inline const QString camera = QStringLiteral("カメラの使用");
inline const QString cameraAndMicrophone = QStringLiteral("カメラとマイクの使用");
inline const QString mouseLock = QStringLiteral("マウス ポインターの固定");
inline const QString screen = QStringLiteral("画面の共有");
inline const QString screenAndAudio = QStringLiteral("画面と音声の共有");
inline const QString clipboard = QStringLiteral("クリップボードの読み書き");
inline const QString localFonts = QStringLiteral("パソコンのフォントの一覧");
inline QString unknownFeature(int engineCode)
{
    return QStringLiteral("不明な機能 (%1)").arg(engineCode);
}

// Downloads.
inline const QString downloadQuestionCaption = QStringLiteral("ダウンロードの確認");
inline const QString downloadQuestion =
    QStringLiteral("このページがファイルをダウンロードしようとしています。保存しますか？");
inline QString downloadDetails(const QString &name, const QString &size, const QString &site)
{
    return QStringLiteral("名前: %1\nサイズ: %2\nサイト: %3").arg(name, size, site);
}
inline const QString save = QStringLiteral("保存");
inline const QString downloadsCaption = QStringLiteral("ダウンロード");
inline const QString resume = QStringLiteral("再開");
inline const QString open = QStringLiteral("開く");
inline const QString openFolder = QStringLiteral("フォルダーを開く");
inline QString downloadCompleted(const QString &size)
{
    return QStringLiteral("完了 (%1)").arg(size);
}
inline const QString downloadCancelled = QStringLiteral("キャンセルしました");
inline QString downloadFailed(const QString &why)
{
    return QStringLiteral("失敗: %1").arg(why);
}
inline const QString downloadInterrupted = QStringLiteral("中断されました");
inline QString noDownloadFolder(const QString &folder)
{
    return QStringLiteral("保存先のフォルダー %1 を作れません").arg(folder);
}
// In the status line of the window whose page started the download.
inline QString downloadDone(const QString &name)
{
    return QStringLiteral("ダウンロードが完了しました: %1").arg(name);
}
inline QString downloadNotDone(const QString &name)
{
    return QStringLiteral("ダウンロードできませんでした: %1").arg(name);
}

// Find in the page.
inline const QString findInPage = QStringLiteral("ページ内を検索");
inline const QString findPreviousMark = QStringLiteral("▲");
inline const QString findNextMark = QStringLiteral("▼");
inline const QString findCloseMark = QStringLiteral("✕");
inline const QString findPrevious = QStringLiteral("前を検索 (Shift+F3)");
inline const QString findNext = QStringLiteral("次を検索 (F3)");
inline const QString findClose = QStringLiteral("閉じる (Esc)");
inline const QString notFound = QStringLiteral("見つかりません");
inline QString foundAt(int active, int matches)
{
    return QStringLiteral("%1/%2 件").arg(active).arg(matches);
}

// The developer tools' window.
inline const QString devTools = QStringLiteral("開発者ツール");
inline QString devToolsOf(const QString &title)
{
    return QStringLiteral("開発者ツール - %1").arg(title);
}

// Printing.
inline const QString printCaption = QStringLiteral("印刷");
inline const QString notPrinted = QStringLiteral("印刷できませんでした。");
// A page that asks to print again just after its print dialog was cancelled.
inline const QString printAgainQuestion =
    QStringLiteral("このページがまた印刷しようとしています。印刷のダイアログを開きますか？");
inline const QString stopPrintRequests =
    QStringLiteral("このページからの印刷の要求を今後表示しない");

// Full screen, told for a few seconds as a page takes the screen.
inline QString fullScreenBy(const QString &site)
{
    return QStringLiteral("%1 が全画面表示にしました").arg(site);
}
inline const QString fullScreenLeave = QStringLiteral("Esc キーで全画面表示を終了します");

// A page that does not answer.
inline const QString pageNotAnswering = QStringLiteral("このページは応答していません。");
inline const QString pageNotAnsweringHint =
    QStringLiteral("応答するまで待つか、ページを終了できます。");
inline const QString wait = QStringLiteral("待機");
inline const QString endPage = QStringLiteral("ページを終了");

// A page whose process has ended.
inline const QString pageStopped = QStringLiteral("このページは停止しました");
inline const QString reload = QStringLiteral("再読み込み");
inline const QString reloadHint =
    QStringLiteral("「再読み込み」を押すか F5 キーを押すと、ページをもう一度読み込みます。");
inline QString processCrashed(int exitCode)
{
    return QStringLiteral("ページを表示する処理が異常終了しました (コード %1)。").arg(exitCode);
}
inline QString processKilled(int exitCode)
{
    return QStringLiteral("ページを表示する処理が強制終了されました (メモリ不足など、コード %1)。")
        .arg(exitCode);
}
inline const QString pageEndedByUser =
    QStringLiteral("応答しなかったため、ページを表示する処理を終了しました。");
inline QString processEnded(int exitCode)
{
    return QStringLiteral("ページを表示する処理が予期せず終了しました (コード %1)。").arg(exitCode);
}

// The page's own commands (its context menu), which the engine names in English.
using PageAction = QWebEnginePage::WebAction;
inline const std::pair<PageAction, const char16_t *> pageActionNames[] = {
    {QWebEnginePage::Back, u"戻る"},
    {QWebEnginePage::Forward, u"進む"},
    {QWebEnginePage::Stop, u"中止"},
    {QWebEnginePage::Reload, u"再読み込み"},
    {QWebEnginePage::ReloadAndBypassCache, u"キャッシュを使わずに再読み込み"},
    {QWebEnginePage::Cut, u"切り取り"},
    {QWebEnginePage::Copy, u"コピー"},
    {QWebEnginePage::Paste, u"貼り付け"},
    {QWebEnginePage::PasteAndMatchStyle, u"書式なしで貼り付け"},
    {QWebEnginePage::Undo, u"元に戻す"},
    {QWebEnginePage::Redo, u"やり直し"},
    {QWebEnginePage::SelectAll, u"すべて選択"},
    {QWebEnginePage::Unselect, u"選択を解除"},
    {QWebEnginePage::OpenLinkInThisWindow, u"リンクをこのウインドウで開く"},
    {QWebEnginePage::OpenLinkInNewWindow, u"リンクを新しいウインドウで開く"},
    {QWebEnginePage::OpenLinkInNewTab, u"リンクを新しいタブで開く"},
    {QWebEnginePage::OpenLinkInNewBackgroundTab, u"リンクを裏のタブで開く"},
    {QWebEnginePage::CopyLinkToClipboard, u"リンクのアドレスをコピー"},
    {QWebEnginePage::DownloadLinkToDisk, u"リンク先を保存"},
    {QWebEnginePage::CopyImageToClipboard, u"画像をコピー"},
    {QWebEnginePage::CopyImageUrlToClipboard, u"画像のアドレスをコピー"},
    {QWebEnginePage::DownloadImageToDisk, u"画像を保存"},
    {QWebEnginePage::CopyMediaUrlToClipboard, u"メディアのアドレスをコピー"},
    {QWebEnginePage::DownloadMediaToDisk, u"メディアを保存"},
    {QWebEnginePage::InspectElement, u"要素を調査"},
    {QWebEnginePage::ExitFullScreen, u"全画面表示を終了"},
    {QWebEnginePage::SavePage, u"ページを保存"},
    {QWebEnginePage::ViewSource, u"ページのソースを表示"},
    {QWebEnginePage::ToggleBold, u"太字"},
    {QWebEnginePage::ToggleItalic, u"斜体"},
    {QWebEnginePage::ToggleUnderline, u"下線"},
    {QWebEnginePage::ToggleStrikethrough, u"取り消し線"},
    {QWebEnginePage::AlignLeft, u"左揃え"},
    {QWebEnginePage::AlignCenter, u"中央揃え"},
    {QWebEnginePage::AlignRight, u"右揃え"},
    {QWebEnginePage::AlignJustified, u"両端揃え"},
    {QWebEnginePage::Indent, u"インデントを増やす"},
    {QWebEnginePage::Outdent, u"インデントを減らす"},
    {QWebEnginePage::InsertOrderedList, u"番号付きリスト"},
    {QWebEnginePage::InsertUnorderedList, u"箇条書き"},
};

} // namespace pelmora::web::texts
