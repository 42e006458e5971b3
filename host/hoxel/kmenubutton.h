#pragma once
// Tool and menu buttons of the host's UI kit, their style option, the popup
// that a menu button opens, and the combo-box arrow drawing.
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QWidget>

class KCommand;
class QEventLoop;

class KStyleOptionToolButton : public QStyleOptionToolButton
{
public:
    QColor textColor;
    int hostOption = 0;  // host layout value
    int hostSpacing = 0; // spacing between icon and arrow
    bool hostFlag = false;
};

class KToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit KToolButton(QWidget *parent = nullptr);
    void setButtonStyle(int style) { m_buttonStyle = style; }
    int buttonStyle() const { return m_buttonStyle; }
    void setDefaultCommand(KCommand *command);
    KCommand *command() const { return m_command; }
    bool isPressed() const { return m_pressed; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_buttonStyle = 0;
    QPointer<KCommand> m_command;
    bool m_pressed = false;
};

class KPopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KPopupWidget(QWidget *parent = nullptr);
    ~KPopupWidget() override;
    void setContentWidget(QWidget *content);
    QWidget *contentWidget() const { return m_content; }
    QSize sizeHint() const override;
    static QPoint getWidgetGlobalPos(QWidget *widget);
    // Shows the popup at pos and runs a modal loop until it closes.
    int exec(const QPoint &pos);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_content;
    QEventLoop *m_loop = nullptr;
};

// The popup that a menu button opens for its command's widget; forceClose
// closes it whatever its content wants.
class KPopupWidgetEx : public KPopupWidget
{
    Q_OBJECT
public:
    explicit KPopupWidgetEx(QWidget *parent = nullptr);
    void forceClose();
    // The popup that holds widget (the widget or one of its parents); null when none.
    static KPopupWidgetEx *ofWidget(QWidget *widget);
};

class KMenuButton : public KToolButton
{
    Q_OBJECT
public:
    explicit KMenuButton(QWidget *parent = nullptr);
    void initStyleOption(KStyleOptionToolButton *option) const;
    KPopupWidget *createPopupWidget();
    // The button keeps one cached popup (not owned, not guarded); null drops it.
    void cachePopupWidget(KPopupWidget *popup) { m_cached = popup; }
    KPopupWidget *cachedPopupWidget() const { return m_cached; }

    // The popup opened by the last press (while it is open).
    KPopupWidgetEx *openPopup() const { return m_open; }

public slots:
    // Opens, below the button, a popup with the widget of the command's popup
    // command (its first sub-command's widget for a list command).
    virtual void popupChildWidget();

private:
    KPopupWidget *m_cached = nullptr;
    QPointer<KPopupWidgetEx> m_open;
};

class KComboBoxDrawHelper
{
public:
    static void drawKComboBoxArrow(const QString &themeClass, const QStyleOption *option, QPainter *painter);
};
