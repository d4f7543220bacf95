/*
 * Converts between text and the narrow code page through the Windows API. No table or state is
 * kept: ansiIsUtf8, decodeAnsi and encodeAnsi ask GetACP on each call, while decodeCp932 fixes the
 * page at 932. Both decoders end in decodeIn, except that a UTF-8 code page is left to Qt.
 */
#include "codepage.h"

#include <qt_windows.h>

namespace pelmora::store {

bool ansiIsUtf8()
{
    return GetACP() == CP_UTF8;
}

namespace {

QString decodeIn(UINT codePage, QByteArrayView bytes)
{
    // MultiByteToWideChar drops a lead byte left without its trail byte.
    qsizetype complete = bytes.size();
    bool cut = false;
    CPINFO info;
    if (GetCPInfo(codePage, &info) && info.MaxCharSize > 1) {
        qsizetype i = 0;
        // Walks from the start because a trail byte may have the value of a lead byte: in CP932,
        // 83 83 is one whole pair, while 83 83 83 leaves its third byte cut.
        while (i < bytes.size()) {
            if (IsDBCSLeadByteEx(codePage, BYTE(bytes[i]))) {
                if (i + 1 == bytes.size()) {
                    complete = i;
                    cut = true;
                    break;
                }
                i += 2;
            } else {
                ++i;
            }
        }
    }

    QString out;
    if (complete > 0) {
        const int inLength = int(complete);
        const int length = MultiByteToWideChar(codePage, 0, bytes.data(), inLength, nullptr, 0);
        out.resize(length);
        MultiByteToWideChar(codePage, 0, bytes.data(), inLength,
                            reinterpret_cast<wchar_t *>(out.data()), length);
    }
    if (cut)
        out.append(QChar(QChar::ReplacementCharacter));
    return out;
}

} // namespace

QString decodeAnsi(QByteArrayView bytes)
{
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8)
        return QString::fromUtf8(bytes);
    return decodeIn(codePage, bytes);
}

QString decodeCp932(QByteArrayView bytes)
{
    return decodeIn(932, bytes);
}

std::optional<QByteArray> encodeAnsi(QStringView text)
{
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8)
        return std::nullopt;
    // For a length of zero WideCharToMultiByte returns 0, which the test below would take for a
    // failure.
    if (text.isEmpty())
        return QByteArray();

    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int inLength = int(text.size());
    BOOL usedDefault = FALSE;
    // Without a buffer the call only measures, yet usedDefault already tells of a character that
    // has no exact mapping.
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, inLength, nullptr,
                                           0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    QByteArray out(length, Qt::Uninitialized);
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, inLength, out.data(), length, nullptr,
                        &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return out;
}

} // namespace pelmora::store
