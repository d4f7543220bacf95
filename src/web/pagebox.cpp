#include "pagebox.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

namespace pelmora::web {

namespace {
constexpr char PageBoxProperty[] = "pelmoraPageBox";
} // namespace

bool isPageBox(const QWidget *widget)
{
    return widget && widget->property(PageBoxProperty).toBool();
}

void showPageBox(QDialog *box)
{
    box->setProperty(PageBoxProperty, true);
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise();
    box->activateWindow();
}

int runPageBox(QDialog *box)
{
    const QPointer<QDialog> alive(box);
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    showPageBox(box);
    // Returns at once when the program is ending: the box then counts as
    // cancelled, and the page gets its answer so that it can go too.
    loop.exec();
    if (!alive)
        return QDialog::Rejected;
    const bool answered = !alive->isVisible();
    alive->hide();
    return answered ? alive->result() : QDialog::Rejected;
}

} // namespace pelmora::web
