#include "pagetexts.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QAction>
#include <QString>
#include <QWebEnginePage>
#include <utility>

namespace pelmora::web {

void nameActionsInJapanese(QWebEnginePage *page)
{
    using P = QWebEnginePage;
    static const std::pair<P::WebAction, const char16_t *> names[] = {
        {P::Back, u"戻る"},
        {P::Forward, u"進む"},
        {P::Stop, u"中止"},
        {P::Reload, u"再読み込み"},
        {P::ReloadAndBypassCache, u"キャッシュを使わずに再読み込み"},
        {P::Cut, u"切り取り"},
        {P::Copy, u"コピー"},
        {P::Paste, u"貼り付け"},
        {P::PasteAndMatchStyle, u"書式なしで貼り付け"},
        {P::Undo, u"元に戻す"},
        {P::Redo, u"やり直し"},
        {P::SelectAll, u"すべて選択"},
        {P::Unselect, u"選択を解除"},
        {P::OpenLinkInThisWindow, u"リンクをこのウインドウで開く"},
        {P::OpenLinkInNewWindow, u"リンクを新しいウインドウで開く"},
        {P::OpenLinkInNewTab, u"リンクを新しいタブで開く"},
        {P::OpenLinkInNewBackgroundTab, u"リンクを裏のタブで開く"},
        {P::CopyLinkToClipboard, u"リンクのアドレスをコピー"},
        {P::DownloadLinkToDisk, u"リンク先を保存"},
        {P::CopyImageToClipboard, u"画像をコピー"},
        {P::CopyImageUrlToClipboard, u"画像のアドレスをコピー"},
        {P::DownloadImageToDisk, u"画像を保存"},
        {P::CopyMediaUrlToClipboard, u"メディアのアドレスをコピー"},
        {P::DownloadMediaToDisk, u"メディアを保存"},
        {P::InspectElement, u"要素を調査"},
        {P::ExitFullScreen, u"全画面表示を終了"},
        {P::SavePage, u"ページを保存"},
        {P::ViewSource, u"ページのソースを表示"},
        {P::ToggleBold, u"太字"},
        {P::ToggleItalic, u"斜体"},
        {P::ToggleUnderline, u"下線"},
        {P::ToggleStrikethrough, u"取り消し線"},
        {P::AlignLeft, u"左揃え"},
        {P::AlignCenter, u"中央揃え"},
        {P::AlignRight, u"右揃え"},
        {P::AlignJustified, u"両端揃え"},
        {P::Indent, u"インデントを増やす"},
        {P::Outdent, u"インデントを減らす"},
        {P::InsertOrderedList, u"番号付きリスト"},
        {P::InsertUnorderedList, u"箇条書き"},
    };
    for (const auto &[action, name] : names)
        page->action(action)->setText(QString::fromUtf16(name));
}

QString leavePageQuestion(const QString &engineText)
{
    if (engineText == QLatin1String("Are you sure you want to leave this page? Changes that you "
                                    "made may not be saved."))
        return QStringLiteral(
            "このページから移動しますか？入力した内容は保存されない場合があります。");
    return engineText;
}

} // namespace pelmora::web
