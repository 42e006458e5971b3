#pragma once
// The AI web panel as the box controllers hold it: the frameless window that
// shows a box's web page and follows the page's requests to resize, move,
// change its border and take focus (KYexAiWebWidget is the implementation).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class IKYexAiWebWidget : public QWidget
{
    Q_OBJECT
public:
    IKYexAiWebWidget(const QString &pagePath, QWidget *parent) : QWidget(parent), m_pagePath(pagePath) {}

    QString pagePath() const { return m_pagePath; }

    virtual void showPanel() = 0;
    virtual void fadeIn() = 0;
    virtual void makeTransparent() = 0;
    virtual void updatePosition(const QSize &size, bool recentre) { Q_UNUSED(size) Q_UNUSED(recentre) }
    // alignType: 0 top of the view area, 1 its centre, 2 its bottom, 3 the
    // parent's bottom, 4 keep the centre, 5 keep the horizontal centre and
    // the top; exceedAlignType: what happens when the panel leaves the screen.
    virtual void resizePanel(const QSize &size, int alignType, int exceedAlignType)
    {
        Q_UNUSED(size) Q_UNUSED(alignType) Q_UNUSED(exceedAlignType)
    }
    virtual void setDragAreas(const QList<QRect> &areas) { Q_UNUSED(areas) }
    virtual void setGradientBorder(bool on) { Q_UNUSED(on) }
    virtual void setBorderRadius(int radius) { Q_UNUSED(radius) }
    // 3 is the gradient border type.
    virtual void setBorderType(int type) { Q_UNUSED(type) }
    virtual int borderType() const { return 0; }
    virtual void takeFocus() {}
    virtual void moveBy(const QPoint &offset) { Q_UNUSED(offset) }
    // The view id of the panel's page; empty where the panel has none.
    virtual QString viewId() const { return QString(); }
    // Told that the current account has logged in.
    virtual void accountLoggedIn() {}

signals:
    void sigInited();
    void sigSizeChanged();
    void sigWebWidgetClose(bool spontaneous);
    void sigMouseDownOutOsr();

private:
    QString m_pagePath;
};
