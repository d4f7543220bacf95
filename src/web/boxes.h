#pragma once

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace pelmora::web {

// One message box the program asks, as data: what the box shows and which of
// its buttons answer Enter and Escape.
struct BoxRequest
{
    QString name; // the box's objectName
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    // Both texts are shown in textFormat, cut to what a screen can show.
    QString text;
    QString informativeText;
    // Plain unless asked: a text that names a file or holds a site's words
    // could read as markup, and rich text reads the files its images name.
    Qt::TextFormat textFormat = Qt::PlainText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The program's own words for a standard button, and objectNames of buttons.
    QMap<QMessageBox::StandardButton, QString> buttonTexts;
    QMap<QMessageBox::StandardButton, QString> buttonNames;
    // NoButton leaves the choice to the toolkit, as a plain QMessageBox does.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    // Plain buttons with the program's own words, in the roles of the standard
    // ones, without the pictures a desktop may give standard buttons.
    bool plainButtons = false;
    QWidget *parent = nullptr;
    // A page's box: not modal, it blocks only the page (see runPageBox).
    bool fromPage = false;
};

// Every message box the program opens itself goes through here. By default a
// box is built from the request and shown until answered; an answerer put in
// place beforehand answers instead, and no box is shown.
class Boxes
{
public:
    using Answerer = std::function<QMessageBox::StandardButton(const BoxRequest &)>;

    // Shows the box and returns the button that answered it; NoButton when it
    // went without one (a page box whose page or program ended).
    static QMessageBox::StandardButton ask(const BoxRequest &request);

    // Opens the box modal to its parent's window (a page's box: not modal)
    // and returns at once; done,
    // where given, gets the button that answered it once it is answered or
    // closed. Returns the box, which goes when closed; null when it was
    // answered in advance (done has had its answer then).
    static QMessageBox *open(const BoxRequest &request,
                             std::function<void(QMessageBox::StandardButton)> done = {});

    // A box that only tells: opened, and nobody waits for its answer.
    static void tell(const BoxRequest &request) { open(request); }

    // The box as ask() shows it, not yet shown.
    static std::unique_ptr<QMessageBox> build(const BoxRequest &request);

    // From now on answer answers every box and each request is kept in
    // asked(); an empty answerer shows boxes again and forgets them.
    static void answerWith(Answerer answer);
    static QList<BoxRequest> asked();
};

} // namespace pelmora::web
