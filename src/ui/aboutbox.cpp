#include "aboutbox.h"

#include "controlnames.h"
#include "pictures.h"
#include "texts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace pelmora::ui {
namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QLatin1String(names::aboutBox));
    setWindowTitle(texts::aboutCaption);
    setWindowIcon(programIcon());

    // The classic UI face, else faces with its metrics, then ones with Japanese glyphs.
    QFont face;
    face.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
                      QStringLiteral("MS UI Gothic"), QStringLiteral("IPAGothic")});
    face.setPixelSize(11);
    setFont(face);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    // Box + Sunken with a one-pixel line is the etched edge: lowered outside, raised inside.
    m_panel1 = new QFrame(this);
    m_panel1->setObjectName(QLatin1String(names::aboutPanel));
    m_panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_panel1->setLineWidth(1);
    m_panel1->setMidLineWidth(0);
    m_panel1->setGeometry(8, 8, 178, 121);

    m_programIcon = new QLabel(m_panel1);
    m_programIcon->setObjectName(QLatin1String(names::programIcon));
    m_programIcon->setGeometry(8, 8, 34, 34);
    m_programIcon->setScaledContents(true);
    m_programIcon->setPixmap(programIcon().pixmap(QSize(32, 32), devicePixelRatio()));

    // These labels size themselves to their text.
    m_productName = makeLabel(m_panel1, names::productName, texts::productName, {59, 8});
    m_version = makeLabel(m_panel1, names::versionLabel, texts::version, {59, 27});
    m_copyright = makeLabel(m_panel1, names::copyrightLabel, texts::copyright, {8, 48});
    for (QLabel *label : {m_productName, m_version, m_copyright}) {
        label->adjustSize();
    }

    m_comments = makeLabel(m_panel1, names::commentsLabel, texts::comments, {8, 67});
    m_comments->setWordWrap(true);
    m_comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_comments->resize(159, m_comments->heightForWidth(159));

    // The note takes the lines it needs. Japanese glyphs are wider than the
    // layout's face allowed for, so the panel and the box grow rather than cut
    // the last lines off.
    const int grow = qMax(0, m_comments->y() + m_comments->height() + 15 - 121);
    m_panel1->resize(178, 121 + grow);

    m_okButton = new QPushButton(texts::ok, this);
    m_okButton->setObjectName(QLatin1String(names::aboutOkButton));
    m_okButton->setGeometry(55, 135 + grow, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(195, 168 + grow);
}

void AboutBox::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    if (showing) {
        centreOnScreen();
    }
    QDialog::setVisible(visible);
    if (showing) {
        centreOnScreen(); // again, now that the window frame is known
    }
}

void AboutBox::centreOnScreen()
{
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame(QPoint(), frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace pelmora::ui
