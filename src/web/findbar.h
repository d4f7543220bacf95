#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEnginePage;

namespace pelmora::web {

// The find-in-page bar: a text box, previous and next, and a count of matches.
// Lies over the top right corner of the view it searches.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(QWebEnginePage *page, QWidget *view);

    // Shows the bar with its text selected, ready to type.
    void open();
    // Hides the bar and clears the highlight.
    void dismiss();
    void findNext();
    void findPrevious();

    QString text() const;
    // The last result: matches found and the one shown (1-based; 0 if none).
    int matchCount() const { return m_matches; }
    int activeMatch() const { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(bool backward);
    void clearSearch();
    void showResult(const QWebEngineFindTextResult &result);
    void place();

    QWebEnginePage *m_page;
    QLineEdit *m_edit;
    QLabel *m_result;
    int m_matches = 0;
    int m_active = 0;
};

} // namespace pelmora::web
