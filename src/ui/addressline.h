#pragma once

#include <QLineEdit>

namespace pelmora::ui {

// A line that shows an address as people read it (web::readableAddress),
// cut short when it is huge, while the address itself stays exact: copying
// or cutting the whole line gives the address as stored, and shownAddress()
// gives it for as long as the text is the one shown for it.
class AddressLine : public QLineEdit
{
    Q_OBJECT

public:
    // At most this many characters of an address are shown.
    static constexpr int MaxShown = 4000;

    explicit AddressLine(QWidget *parent = nullptr);

    // What the line shows for an address (its stored, encoded text).
    static QString shownText(const QString &address);

    // Shows address (empty: the blank page, an empty line).
    void showAddress(const QString &address);
    // Shows text that stands for no address of its own (a placeholder).
    void showText(const QString &text);
    // The address shown, while the text is the one shown for it; else empty.
    QString shownAddress() const;

signals:
    // The program has put an address or a text in the line.
    void shown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The whole address is copied, or cut, as stored; anything less as shown.
    void copyOrCut(bool cut);

    QString m_address;
    QString m_shownText;
};

} // namespace pelmora::ui
