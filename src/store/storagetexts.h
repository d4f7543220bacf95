#pragma once

#include <QString>

// What the storage session says about the lists it keeps, in the program's
// own Japanese.
namespace pelmora::store::texts {

// Why a list is locked for the run (its stored files are then never written).
inline const QString notRead = QStringLiteral("起動時に読み込めなかったため");
inline const QString undecoded = QStringLiteral("起動時に読み取れない文字があったため");
inline const QString readOnly = QStringLiteral("フォルダーに書き込めないため");

// Named in the start-up box: the list shows what could be read.
inline QString undecodedFile(const QString &path, qsizetype line)
{
    return QStringLiteral("ファイル \"%1\" の %2 行目に読み取れない文字があります。"
                          "読み取れた内容を表示しますが、このリストは変更できず、"
                          "ファイルはそのまま残ります。")
        .arg(path)
        .arg(line);
}

} // namespace pelmora::store::texts
