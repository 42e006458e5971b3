#pragma once
// The satisfaction survey dialog: a frameless panel over its main window that
// shows the survey page and closes itself when answered or dismissed.
#include <QWidget>

class KCefViewWidget;

class KNPSDialog : public QWidget
{
    Q_OBJECT
public:
    explicit KNPSDialog(QWidget *parent);
    KCefViewWidget *view() const { return m_view; }

public slots:
    // Places the dialog at the bottom right of its parent's work area.
    void updateNPSViewport();

private:
    KCefViewWidget *m_view = nullptr;
};
