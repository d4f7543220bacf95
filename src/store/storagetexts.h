#pragma once

#include "filekind.h"

#include <QString>
#include <QStringList>

// What the storage session says about the lists it keeps, in the program's
// own Japanese.
namespace pelmora::store::texts {

// Why a list is locked for the run (its stored files are then never written).
inline const QString notRead = QStringLiteral("起動時に読み込めなかったため");
inline const QString undecoded = QStringLiteral("起動時に読み取れない文字があったため");
inline const QString readOnly = QStringLiteral("フォルダーに書き込めないため");
inline const QString surplusLines = QStringLiteral("起動時にファイルの行数が合わなかったため");

// Named in the start-up box: the list shows what could be read.
inline QString undecodedFile(const QString &path, qsizetype line)
{
    return QStringLiteral("ファイル \"%1\" の %2 行目に読み取れない文字があります。"
                          "読み取れた内容を表示しますが、このリストは変更できず、"
                          "ファイルはそのまま残ります。")
        .arg(path)
        .arg(line);
}

// Not shown: what browsers call their own root folders in the files they
// export (Chromium, Firefox, Falkon and others, in the languages they write
// them in). The titles read from such a file leave them out.
inline const QStringList browserRootFolders = {
    // English
    QStringLiteral("Bookmarks bar"), QStringLiteral("Bookmarks Toolbar"),
    QStringLiteral("Bookmarks Menu"), QStringLiteral("Other bookmarks"),
    QStringLiteral("Mobile bookmarks"), QStringLiteral("Unsorted Bookmarks"),
    QStringLiteral("Favorites bar"), QStringLiteral("Other favorites"),
    QStringLiteral("Mobile favorites"),
    // Japanese
    QStringLiteral("ブックマーク バー"), QStringLiteral("ブックマーク ツールバー"),
    QStringLiteral("ブックマーク メニュー"), QStringLiteral("その他のブックマーク"),
    QStringLiteral("他のブックマーク"), QStringLiteral("モバイルのブックマーク"),
    QStringLiteral("モバイル ブックマーク"), QStringLiteral("未整理のブックマーク"),
    QStringLiteral("お気に入りバー"), QStringLiteral("その他のお気に入り"),
    QStringLiteral("モバイルのお気に入り"),
    // German, French, Spanish, Chinese, Korean
    QStringLiteral("Lesezeichenleiste"), QStringLiteral("Lesezeichen-Symbolleiste"),
    QStringLiteral("Lesezeichen-Menü"), QStringLiteral("Weitere Lesezeichen"),
    QStringLiteral("Mobile Lesezeichen"), QStringLiteral("Barre de favoris"),
    QStringLiteral("Autres favoris"), QStringLiteral("Favoris sur mobile"),
    QStringLiteral("Barre personnelle"), QStringLiteral("Menu des marque-pages"),
    QStringLiteral("Autres marque-pages"), QStringLiteral("Barra de marcadores"),
    QStringLiteral("Otros marcadores"), QStringLiteral("Marcadores del móvil"),
    QStringLiteral("书签栏"), QStringLiteral("其他书签"), QStringLiteral("移动设备书签"),
    QStringLiteral("书签工具栏"), QStringLiteral("书签菜单"), QStringLiteral("북마크바"),
    QStringLiteral("기타 북마크"), QStringLiteral("모바일 북마크")};

// The folder of a list in an exported bookmarks file.
inline QString exportedList(QChar letter)
{
    return QStringLiteral("お気に入り %1").arg(letter);
}

// A file that could not be used, as the system words it.
inline QString cannotCreateFile(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}
inline QString cannotOpenFile(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}
inline QString cannotReadFile(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read file \"%1\". %2").arg(path, reason);
}
inline const QString streamWriteError = QStringLiteral("Stream write error");
inline QString unableToWrite(const QString &path)
{
    return QStringLiteral("Unable to write to %1").arg(path);
}
// A text with a character the legacy code page has no byte for.
inline const QString noMapping = QStringLiteral(
    "No mapping for the Unicode character exists in the target multi-byte code page");

// Named in the start-up box: a flag or URL file longer than the title file.
inline QString surplusLinesFile(const QString &path, qsizetype lines, const QString &titleFile,
                                qsizetype titleLines)
{
    return QStringLiteral("ファイル \"%1\" は %2 行ありますが、題名のファイル \"%3\" は "
                          "%4 行です。読み取れた内容を表示しますが、保存すると %4 行目より後が"
                          "失われるため、このリストは変更できず、ファイルはそのまま残ります。")
        .arg(path, QString::number(lines), titleFile, QString::number(titleLines));
}

// What stands where a file was expected.
inline QString fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return QStringLiteral("フォルダー");
    case FileKind::Fifo:
        return QStringLiteral("名前付きパイプ");
    case FileKind::Socket:
        return QStringLiteral("ソケット");
    case FileKind::Device:
        return QStringLiteral("デバイス");
    default:
        return QStringLiteral("特殊なファイル");
    }
}
// Why such a file is neither read nor replaced, after a message naming it.
inline QString notRegular(FileKind kind)
{
    return QStringLiteral("通常のファイルではありません（%1）").arg(fileKindName(kind));
}
// Named in the start-up box: nothing of the list was read.
inline QString notRegularFile(const QString &path, FileKind kind)
{
    return QStringLiteral("\"%1\" は通常のファイルではない（%2）ため、開いていません。"
                          "このリストは変更できず、そこにあるものはそのまま残ります。")
        .arg(path, fileKindName(kind));
}

} // namespace pelmora::store::texts
