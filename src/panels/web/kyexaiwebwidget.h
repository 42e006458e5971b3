#pragma once
// The AI web panel: a frameless top-level window over the view area of its
// main window that shows one host browser view with a local page of the
// add-on, keeps a shadow frame around itself and follows the page's
// requests to resize, move, change its border and take focus.
#include "panels/web/ikyexaiwebwidget.h"

#include <QPointer>

class KCefViewWidget;
class KYexAiLiteShadowBorder;

class KYexAiWebWidget : public IKYexAiWebWidget
{
    Q_OBJECT
public:
    KYexAiWebWidget(const QString &pagePath, const QString &documentId, QWidget *parent);
    ~KYexAiWebWidget() override;

    // The page address of a page path (local file or local web address).
    static QString pageAddress(const QString &pagePath);
    // Runs whenever a panel goes away (set once, by the page object that
    // keeps per-page state); null runs nothing.
    static void setPanelDestroyedHook(void (*hook)());

    void showPanel() override;
    void fadeIn() override;
    void makeTransparent() override;
    void updatePosition(const QSize &size, bool recentre) override;
    void resizePanel(const QSize &size, int alignType, int exceedAlignType) override;
    void setDragAreas(const QList<QRect> &areas) override;
    void setGradientBorder(bool on) override;
    void setBorderRadius(int radius) override;
    void setBorderType(int type) override;
    int borderType() const override { return m_borderType; }
    void takeFocus() override;
    void moveBy(const QPoint &offset) override;
    virtual void closePanel();

    KYexAiLiteShadowBorder *shadowBorder() const { return m_shadowBorder; }
    KCefViewWidget *webView() const;
    QString documentId() const { return m_documentId; }
    QSize lastSize() const { return m_lastSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The page asked to close its window: only a page the panel trusts
    // closes the panel.
    void pageAsksToClose();
    void placeInitially();
    void repaintShadow();

    KYexAiLiteShadowBorder *m_shadowBorder = nullptr;
    int m_borderType = 0;
    QSize m_lastSize;
    QString m_documentId;
    QPointer<KCefViewWidget> m_webView;
};
