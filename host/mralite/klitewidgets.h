#pragma once
// Lite widgets of the host's UI kit: the tool tip that pops up beside an
// anchor widget, the toast, and the themed content dialog.
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "mralite/klitewidgetcontainerwindow.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

class KLiteToolTip : public QWidget
{
    Q_OBJECT
public:
    explicit KLiteToolTip(QWidget *parent = nullptr);

    void applyThemeClass(const QString &themeClass);
    void setPopupDirection(int direction, int align, int offsetX, int offsetY);
    void presetPopupAnchor(QWidget *anchor, int mode, int margin);
    void setDefaultText(const QString &text);
    // A global point the next popups point at (instead of the anchor's top centre).
    void setCustomAnchorPos(const QPoint &globalPos);
    void popup(QWidget *anchor, int x, int y, int flags);
    void hidePopup();

    // -- stand-in observation (not host API) --
    QString themeClass() const { return m_themeClass; }
    QString defaultText() const { return m_text; }
    QWidget *anchor() const { return m_anchor; }
    int popupCount() const { return m_popups; }
    int hideCount() const { return m_hides; }
    bool isPoppedUp() const { return m_shown; }
    QList<int> popupDirection() const { return m_direction; }
    QPoint customAnchorPos() const { return m_customAnchor; }
    bool hasCustomAnchor() const { return m_hasCustomAnchor; }

private:
    QString m_themeClass;
    QString m_text;
    QPointer<QWidget> m_anchor;
    QList<int> m_direction;
    QPoint m_customAnchor;
    bool m_hasCustomAnchor = false;
    int m_popups = 0;
    int m_hides = 0;
    bool m_shown = false;
    QLabel *m_label = nullptr;
};

// A toast on the lite kit's container window: the container's default text
// (setDefaultText) or the toast's own text, with its buttons beside.
class KLiteToastWidget : public KLiteWidgetContainerWindow
{
    Q_OBJECT
public:
    explicit KLiteToastWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KLiteToastWidget() override;
    // Shows the toast over a widget at an alignment (Qt::AlignTop: at the
    // widget's top edge, centred).
    void showOnWidget(QWidget *widget, Qt::Alignment alignment);
    Qt::Alignment shownAlignment() const { return m_alignment; }

    void setMessageType(int type) { m_messageType = type; }
    void setIconType(int type) { m_iconType = type; }
    void setText(const QString &text);
    void setSubTitle(const QString &text) { m_subTitle = text; }
    void setButtonText(const QString &text) { m_buttonText = text; }
    void setShowUpTime(int ms) { m_showUpTime = ms; }
    void setStayTime(int ms) { m_stayTime = ms; }
    void setFadeOutTime(int ms) { m_fadeOutTime = ms; }
    // The same three durations under their duration names.
    void setShowUpDuration(int ms) { m_showUpTime = ms; }
    void setShowStayDuration(int ms) { m_stayTime = ms; }
    void setShowOffDuration(int ms) { m_fadeOutTime = ms; }
    void setAutoHide(bool on) { m_autoHide = on; }
    void setAutoVisible(bool on) { m_autoVisible = on; }
    void setShadowThickness(int px) { m_shadowThickness = px; }
    void setIconTextSpacing(int px) { m_iconTextSpacing = px; }
    void setDefaultCloseButtonVisible(bool visible);
    // Whether the toast follows its anchor widget when the anchor moves.
    void setFlowAnchorWidget(bool on) { m_flowAnchor = on; }
    // Adds the operation button of a type with its text; its click emits
    // operationButtonClicked.
    void setOperationButton(int type, const QString &text);
    // Shows the toast with its top edge centred on the top edge of anchor
    // (in global coordinates); it hides itself after the stay time when
    // auto-hide is on.
    void showAt(QWidget *anchor);
    // Shows the toast over anchor at the alignment (showOnWidget).
    using QWidget::show;
    void show(QWidget *anchor, Qt::Alignment alignment) { showOnWidget(anchor, alignment); }

    int messageType() const { return m_messageType; }
    int iconType() const { return m_iconType; }
    QString text() const { return m_text; }
    QString subTitle() const { return m_subTitle; }
    QString buttonText() const { return m_buttonText; }
    int showUpTime() const { return m_showUpTime; }
    int stayTime() const { return m_stayTime; }
    int fadeOutTime() const { return m_fadeOutTime; }
    bool autoHide() const { return m_autoHide; }
    bool autoVisible() const { return m_autoVisible; }
    int shadowThickness() const { return m_shadowThickness; }
    int iconTextSpacing() const { return m_iconTextSpacing; }
    bool flowAnchorWidget() const { return m_flowAnchor; }
    QPushButton *defaultCloseButton() const { return m_closeButton; }
    QPushButton *operationButton() const { return m_operationButton; }
    int operationButtonType() const { return m_operationType; }
    // -- stand-in observation (not host API) --
    // The widget the toast was last shown over, and what it shows: its own
    // text, else the container's default text.
    QWidget *shownAnchor() const { return m_anchor; }
    QString shownText() const { return m_text.isEmpty() ? defaultText() : m_text; }

signals:
    void operationButtonClicked();

private:
    int m_messageType = 0;
    int m_iconType = 0;
    QString m_text;
    QString m_subTitle;
    QString m_buttonText;
    int m_showUpTime = 0;
    int m_stayTime = 0;
    int m_fadeOutTime = 0;
    bool m_autoHide = false;
    bool m_autoVisible = false;
    int m_shadowThickness = 0;
    int m_iconTextSpacing = 0;
    bool m_flowAnchor = true;
    int m_operationType = -1;
    Qt::Alignment m_alignment;
    QPointer<QWidget> m_anchor;
    QHBoxLayout *m_row = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_operationButton = nullptr;
    QTimer m_hideTimer;
};

class KLiteContentDlg : public QDialog
{
    Q_OBJECT
public:
    enum ButtonType { Confirm = 0, Other = 1, Cancel = 2 };

    KLiteContentDlg(QWidget *parent, int iconType);

    void applyThemeClass(const QString &themeClass);
    void setButtonResult(int buttonType, int result);
    void setCloseButtonResult(int result);
    void setButtonText(int buttonType, const QString &text);
    void setButtonVisible(int buttonType, bool visible);
    void setTitleDragArea(bool on);
    void setTitle(const QString &title);
    void setContent(const QString &content);

    // -- stand-in observation (not host API) --
    int iconType() const { return m_iconType; }
    QString themeClass() const { return m_themeClass; }
    QString title() const;
    QString content() const;
    bool titleDragArea() const { return m_drag; }
    QPushButton *button(int buttonType) const { return m_buttons.value(buttonType); }
    QPushButton *closeButton() const { return m_close; }
    QList<QPushButton *> visibleButtons() const;

public slots:
    // The confirm (left), cancel (right) and close buttons; each finishes
    // the dialog with the result set for it.
    virtual void onLeftButtonClicked();
    virtual void onRightButtonClicked();
    virtual void onCloseButtonClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    int m_iconType = 0;
    QString m_themeClass;
    bool m_drag = false;
    QLabel *m_title = nullptr;
    QLabel *m_content = nullptr;
    QPushButton *m_close = nullptr;
    QMap<int, QPushButton *> m_buttons;
    QMap<int, int> m_results;
    int m_closeResult = 0;
};

// The parameter record of a browser view: the page address, the id of the
// document the page belongs to, and the view's switches.
struct KWebviewParams
{
    QString url;
    QString documentId;
    bool transparentBackground = false;
    bool disableContextMenu = false;
    bool enableDragAreas = false;
    bool bindJsApi = false;
    bool focusOnLoad = false;
    bool noCache = false;
    bool devTools = false;
    bool offscreenRendering = false;
};

class KCefViewBackend;

// The host's browser view. It knows its page address, its browsers group, its
// drag areas and the page context of its page. By default it has no browser
// engine (tests act as its page); with the engine backend (kcefviewbackend.h)
// it shows the page, whose scripts reach the extension objects of its group.
// A page hides the view by script, which the view reports as sigHide
// (pageHides in the stand-in).
class KCefViewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KCefViewWidget(QWidget *parent = nullptr, const QString &browsersGroup = QString());
    ~KCefViewWidget() override;
    void loadUrl(const QString &url);
    void setGroupName(const QString &group) { m_group = group; }
    // Loads params.url with the record's switches.
    void init(const KWebviewParams &params);
    void clearDragArea() { m_dragAreas.clear(); }
    void addDragArea(const QRect &area) { m_dragAreas.append(area); }
    void takeFocus();
    QString url() const { return m_url; }
    QString browsersGroup() const { return m_group; }
    int browserId() const { return m_browserId; }

    // -- stand-in observation and control (not host API) --
    KWebviewParams params() const { return m_params; }
    QList<QRect> dragAreas() const { return m_dragAreas; }
    int focusCount() const { return m_focusCount; }
    void pageHides() { emit sigHide(); }
    // What stands behind the view (null: no engine).
    KCefViewBackend *backend() const { return m_backend.get(); }

signals:
    void sigHide();

private:
    QString m_url;
    QString m_group;
    int m_browserId = 0;
    KWebviewParams m_params;
    QList<QRect> m_dragAreas;
    int m_focusCount = 0;
    std::unique_ptr<KCefViewBackend> m_backend;
};
