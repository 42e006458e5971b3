/*
 * Keeps the settings, icons and timers behind a themed push button. The setters change what
 * initStyleOption, sizeHint and paintEvent read, while the mouse events start and end the tips
 * through the delay timer and the toast.
 */
#pragma once
// The AI push button of the floating panels: painted in the AI colours, with
// an optional icon that follows the dark skin, an optional text, a flat
// variant and a tips toast shown after a short hover.
#include <QIcon>
#include <QPushButton>
#include <QTimer>

class KLiteToolTip;
class QStyleOptionButton;

namespace KYexCommonWidget {

class KxYexAIGCButton : public QPushButton
{
    Q_OBJECT
public:
    KxYexAIGCButton(QWidget *parent, const QString &text, const char *iconName);
    KxYexAIGCButton(QWidget *parent, const char *iconName);

    void setThemeClass(const QString &themeClass);
    QString themeClass() const { return m_themeClass; }
    void setIconName(const QString &name);
    void setIconVisible(bool visible);
    void setTextVisible(bool visible);
    void setIconRight(bool right);
    void setFlatStyle(bool flat);
    bool isFlatStyle() const { return m_flatStyle; }
    void setTipsToastEnabled(bool enabled, const QString &text, int popupInterval);
    void setTipsToastText(const QString &text);
    KLiteToolTip *tipsToast() const { return m_tipsToast; }
    bool isTipsEnabled() const { return m_tipsEnabled; }
    bool isDelayRunning() const { return m_delayTimer.isActive(); }
    int hoverDelay() const { return m_delayTimer.interval(); }

    // Both sizeHint and paintEvent start from this option, so an override that changes the icon or
    // text affects the measured size and the drawing together.
    virtual void initStyleOption(QStyleOptionButton *option) const;
    QSize sizeHint() const override;

    // Metrics read from the theme class.
    int iconMargin() const { return m_iconMargin; }
    int textSpacing() const { return m_textSpacing; }
    int innerSpacing() const { return m_innerSpacing; }
    double fontPointSize() const { return m_fontPointSize; }
    int borderWidth() const { return m_borderWidth; }
    int radius() const { return m_radius; }

public slots:
    void onDelayShowToolTip();
    void onHideToolTip();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createTipsToast();
    void stopTips();

    // Theme metrics before DPI scaling, which is also how the getters return them. The integer
    // defaults equal the fallbacks in setThemeClass.
    int m_iconMargin = 3;
    int m_textSpacing = 8;
    int m_innerSpacing = 4;
    double m_fontPointSize = 9.0;
    int m_borderWidth = 1;
    int m_radius = 4;
    QIcon m_icon;
    // Stays null when no dark variant could be loaded; the light icon is then used on a dark skin
    // too.
    QIcon m_darkIcon;
    bool m_flatStyle = false;
    bool m_iconVisible = true;
    bool m_textVisible = true;
    bool m_iconRight = false;
    bool m_tipsEnabled = false;
    // Null until the tips are first enabled or given a text, so tipsToast() can return null.
    KLiteToolTip *m_tipsToast = nullptr;
    QTimer m_popupTimer;
    QString m_themeClass = QStringLiteral("KxYexAIGCButton");
    // Runs only between entering the button and showing the toast; leaving the button stops it
    // early.
    QTimer m_delayTimer;
};

} // namespace KYexCommonWidget
