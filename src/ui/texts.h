#pragma once

#include "store/bookmarkfile.h"
#include "store/listid.h"
#include "store/storagetexts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Every text the windows show, in one place. The program speaks Japanese
// only and has no translation catalogue, so the texts are plain literals,
// never tr(). Texts from outside (a page's title, a file's path) are never
// part of them but arguments, shown as plain text.
namespace pelmora::ui::texts {

// The windows' captions until a page gives its title.
inline const QString mainCaption = QStringLiteral("Pelmora-Main");
inline const QString subCaption = QStringLiteral("Pelmora-Sub");
// What the address fields hold before the first page.
inline const QString addressPlaceholder = QStringLiteral("URL");

// The column captions of the lists.
inline const QString titleColumn = QStringLiteral("タイトル");
inline const QString urlColumn = QStringLiteral("URL");
inline const QString memoColumn = QStringLiteral("文字列");

// The favourites' context menu.
inline const QString deleteSelected = QStringLiteral("選択項目を削除(&X)");
// The memo list's context menu.
inline const QString searchWeb = QStringLiteral("Google[ウェブ]検索(&W)");
inline const QString searchImages = QStringLiteral("Google[画像]検索(&G)");
inline const QString searchMaps = QStringLiteral("Google[地図]検索(&T)");
inline const QString copyToClipboard = QStringLiteral("クリップボードにコピー(&C)");
inline const QString deleteFromList = QStringLiteral("リストから削除(&X)");
// The extras menu.
inline const QString timePage = QStringLiteral("日本標準時のページ(&N)");
inline const QString clockSettings = QStringLiteral("パソコンの時刻設定パネル(&P)");
inline const QString importFavourites = QStringLiteral("お気に入りの読み込み(&I)…");
inline const QString exportFavourites = QStringLiteral("お気に入りの書き出し(&E)…");
inline const QString about = QStringLiteral("バージョン情報(&V)");

// The version box.
inline const QString aboutCaption = QStringLiteral("バージョン情報");
inline const QString productName = QStringLiteral("Pelmora");
inline const QString version = QStringLiteral("V1.8");
inline const QString copyright = QStringLiteral("Copyright (C) Pelmora developers");
inline const QString comments =
    QStringLiteral("EdgeBrowserを利用したブラウザです。シングルウィンドウですが\uFF0C"
                   "お気に入りリストでタブブラウザのように閲覧できます。");
inline const QString ok = QStringLiteral("OK");

// The question before the selected text is searched for.
inline const QString searchConfirmationCaption = QStringLiteral("情報");
inline const QString searchConfirmation = QStringLiteral("選択文字列をGoogle検索します");

// The status line while a page loads.
inline QString loadingPercent(int percent)
{
    return QStringLiteral("読み込み中… %1%").arg(percent);
}

inline const QString hintAddFavourite = QStringLiteral("現在のページをお気に入りへ追加");
inline const QString hintFavouritesInMain =
    QStringLiteral("お気に入りを本体ウインドウで開くON/OFF");
inline const QString hintNewWindowsInMain =
    QStringLiteral("別ウインドウで開くリンクを本体で開くON/OFF");
inline const QString hintPasteMemo = QStringLiteral("クリップボードの文字列を追加");
inline const QString hintExtras = QStringLiteral("右クリック：バージョン情報");
inline const QString hintSearch =
    QStringLiteral("選択文字列をGoogle検索する／右クリックGoogleのHP");
inline const QString hintBack = QStringLiteral("戻る");
inline const QString hintForward = QStringLiteral("進む");
inline const QString hintGo = QStringLiteral("右記URLページ表示");
inline const QString hintOpenElsewhere = QStringLiteral("URLを別ウィンドウで開く");
// A hint with the keys that do the same as its button.
inline QString withKeys(const QString &hint, const QString &keys)
{
    return QStringLiteral("%1 (%2)").arg(hint, keys);
}
// What the extras menu holds besides the version box.
inline const QString extrasMenuHolds =
    QStringLiteral("日本標準時のページ、時刻設定、お気に入りの読み込みと書き出しもここから");

// Names that screen readers give controls without a caption of their own.
inline const QString favouriteTabs = QStringLiteral("お気に入りリスト");
inline const QString memoList = QStringLiteral("文字列リスト");
inline const QString addressBox = QStringLiteral("アドレス");
inline const QString subAddress = QStringLiteral("サブウインドウのアドレス");
inline const QString mainPage = QStringLiteral("ページ");
inline const QString subPage = QStringLiteral("サブウインドウのページ");
inline const QString loading = QStringLiteral("読み込みの進み具合");

// The list that drops down from the address box while the user types.
inline const QString addressSuggestions = QStringLiteral("アドレスの候補");
inline QString suggestOpen(const QString &address)
{
    return QStringLiteral("%1 を開く").arg(address);
}
inline QString suggestSearch(const QString &text)
{
    return QStringLiteral("「%1」をウェブで検索").arg(text);
}

// Find in the favourites lists.
inline const QString findFavourites = QStringLiteral("お気に入りを検索");
inline QString foundCount(int rows)
{
    return QStringLiteral("%1 件").arg(rows);
}

inline QString listLetter(store::ListId list)
{
    return QString(QChar(u'A' + store::indexOf(list)));
}
inline QString listName(store::ListId list)
{
    return QStringLiteral("お気に入り %1").arg(listLetter(list));
}
inline QString listOrMemos(store::ListId list)
{
    return list == store::ListId::Memos ? memoList : listName(list);
}

// Why a list is locked for the run: the storage session's words.
using store::texts::notRead;
using store::texts::readOnly;
using store::texts::undecoded;

// The status bar's messages.
inline QString lockedList(store::ListId list, const QString &why)
{
    return QStringLiteral("%1 は%2、変更できません。保存されたファイルはそのままです。")
        .arg(listOrMemos(list), why);
}
inline QString lockedTab(const QString &why)
{
    return QStringLiteral("%1、このリストは変更できません").arg(why);
}
inline QString readOnlyFolder(const QString &folder)
{
    return QStringLiteral("データフォルダー「%1」に書き込めないため、変更は保存されません。")
        .arg(folder);
}
using store::texts::undecodedFile;
inline QString addedTo(store::ListId list)
{
    return QStringLiteral("%1 に追加しました").arg(listName(list));
}
// Moving entries between lists, and taking a change back.
inline QString moveToList(store::ListId list)
{
    return QStringLiteral("リスト %1 へ移動(&%1)").arg(listLetter(list));
}
inline QString movedTo(const QString &listName)
{
    return QStringLiteral("%1 へ移動しました").arg(listName);
}
inline QString copiedTo(const QString &listName)
{
    return QStringLiteral("%1 にコピーしました").arg(listName);
}
inline const QString undone = QStringLiteral("元に戻しました");
inline const QString redone = QStringLiteral("やり直しました");
// Favourites read from and written to an HTML bookmarks file.
inline const QString importCaption = QStringLiteral("お気に入りの読み込み");
inline const QString exportCaption = QStringLiteral("お気に入りの書き出し");
inline const QString htmlFilter = QStringLiteral("HTML ファイル (*.html *.htm)");
inline const QString allFilesFilter = QStringLiteral("すべてのファイル (*)");
inline QString importing(const QString &path)
{
    return QStringLiteral("%1 を読み込んでいます…").arg(path);
}
// Why an entry of a bookmarks file was left out.
inline QString skipKindName(store::BookmarkSkip kind)
{
    switch (kind) {
    case store::BookmarkSkip::Known:
        return QStringLiteral("登録済み");
    case store::BookmarkSkip::Bookmarklet:
        return QStringLiteral("ブックマークレット");
    case store::BookmarkSkip::Ftp:
        return QStringLiteral("FTP のアドレス");
    case store::BookmarkSkip::PlaceQuery:
        return QStringLiteral("place: の検索");
    case store::BookmarkSkip::BrowserPage:
        return QStringLiteral("ブラウザーの内部ページ");
    case store::BookmarkSkip::Mail:
        return QStringLiteral("メールアドレス");
    case store::BookmarkSkip::Inline:
        return QStringLiteral("data: のアドレス");
    case store::BookmarkSkip::Other:
        break;
    }
    return QStringLiteral("その他のアドレス");
}
// What an import added to which list, and what it left out, in one line:
// "お気に入り A に 3 件、C に 2 件を読み込みました（飛ばしたもの: 登録済み 1 件）".
inline QString imported(const QList<std::pair<store::ListId, qsizetype>> &added,
                        const store::BookmarkSkips &skipped)
{
    QStringList where;
    for (const auto &[list, count] : added)
        where << QStringLiteral("%1 に %2 件")
                     .arg(where.isEmpty() ? listName(list) : listLetter(list))
                     .arg(count);
    QString text = where.join(QStringLiteral("、")) + QStringLiteral("を読み込みました");
    QStringList left;
    for (int kind = 0; kind < store::BookmarkSkipKinds; ++kind) {
        const auto skip = static_cast<store::BookmarkSkip>(kind);
        if (skipped[skip] > 0)
            left << QStringLiteral("%1 %2 件").arg(skipKindName(skip)).arg(skipped[skip]);
    }
    if (!left.isEmpty())
        text += QStringLiteral("（飛ばしたもの: %1）").arg(left.join(QStringLiteral("、")));
    return text;
}
inline QString notImported(const QString &path, const QString &reason)
{
    QString text =
        QStringLiteral(
            "%1 はお気に入りの HTML ファイルとして読めませんでした。何も読み込んでいません。")
            .arg(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}
// Why a file was not read as bookmarks.
inline QString notRegularFile(store::FileKind kind)
{
    return store::texts::notRegular(kind) + QStringLiteral("。");
}
inline QString tooLarge(qint64 limit)
{
    return QStringLiteral(
               "%1 MB を超えるファイルは、お気に入りの HTML ファイルとして読み込みません。")
        .arg(limit / (1024 * 1024));
}
inline const QString noBookmarkDeclaration = QStringLiteral(
    "お気に入りの HTML ファイルの宣言（<!DOCTYPE NETSCAPE-Bookmark-file-1>）で始まっていません。");
inline const QString noBookmarkList = QStringLiteral("お気に入りの一覧（<DL>）がありません。");
inline QString unknownCharset(const QString &name)
{
    return QStringLiteral("文字コード「%1」には対応していません。").arg(name);
}
inline QString undecodableBytes(qsizetype line)
{
    if (line <= 0)
        return QStringLiteral("ファイルの文字コードでは読み取れないバイトがあります。");
    return QStringLiteral("%1 行目に、ファイルの文字コードでは読み取れないバイトがあります。")
        .arg(line);
}
inline QString undeclaredUndecodable(qsizetype line)
{
    return QStringLiteral("文字コードの宣言がなく、%1 行目に UTF-8 としても Shift_JIS "
                          "としても読み取れないバイトがあります。")
        .arg(line);
}
inline QString exported(const QString &path)
{
    return QStringLiteral("お気に入りを %1 に書き出しました").arg(path);
}
inline QString notExported(const QString &path, const QString &reason)
{
    return QStringLiteral("お気に入りを %1 に書き出せませんでした。\n%2").arg(path, reason);
}
inline const QString noTimeSettings =
    QStringLiteral("日付と時刻の設定を開くプログラムがこのパソコンに見つかりません。");

// The close could not save: the three ways on.
inline const QString retryClose = QStringLiteral("再試行");
inline const QString closeWithoutSaving = QStringLiteral("保存せずに終了");
inline const QString keepOpen = QStringLiteral("キャンセル");
inline QString notSaved(store::ListId list, const QString &message)
{
    return QStringLiteral("%1 を保存できませんでした: %2").arg(listOrMemos(list), message);
}
inline QString notAnAddress(const QString &text, const QString &why)
{
    return QStringLiteral("「%1」はアドレスではないため開きません（%2）。").arg(text, why);
}
inline const QString hasSpaces = QStringLiteral("空白を含んでいます");
inline const QString noDot = QStringLiteral("ホスト名に「.」がありません");
inline const QString notAHost = QStringLiteral("ホスト名として使えない文字があります");

} // namespace pelmora::ui::texts
