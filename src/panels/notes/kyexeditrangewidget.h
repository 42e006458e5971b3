#pragma once
// A small panel for typing a custom page list (such as 1,3-5,7): an
// alternative to the range popup's own input. Enter applies an accepted
// list and closes the panel; a rejected one turns the input to its warning
// style and shows the invalid label.
#include "panels/widgets/kyexfreedragwidget.h"

#include <set>

struct IKDocument;
class KLiteLabel;
class KLiteLineEditor;

class KYexEditRangeWidget : public KYexFreeDragWidget
{
    Q_OBJECT
public:
    KYexEditRangeWidget(QWidget *parent, IKDocument *host);

    KLiteLineEditor *input() const { return m_input; }
    KLiteLabel *invalidLabel() const { return m_invalidLabel; }

signals:
    void sigSureBtnclicked();
    void sigSelectedChanged(std::set<int> slides);
    void sigCustomSlideRangeApply(QString text);
    void sigEditRangeWidgetClosed();

public slots:
    void onCustomInputFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    KLiteLineEditor *m_input = nullptr;
    KLiteLabel *m_invalidLabel = nullptr;
    IKDocument *m_host = nullptr;
};
