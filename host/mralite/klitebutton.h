#pragma once
// The lite kit's push buttons: a flat button of a size type whose background
// and text colours come from a theme class of the host theme, and the small
// close button.
#include <QPushButton>

class QStyleOptionButton;

class KLiteButton : public QPushButton
{
    Q_OBJECT
public:
    // Size types 0 small (20 px high), 1 normal (24 px), 2 large (32 px).
    explicit KLiteButton(QWidget *parent = nullptr, int sizeType = 1);
    int sizeType() const { return m_sizeType; }
    // The kit names the same setting both ways.
    void applyThemeClass(const QString &themeClass) { setThemeClass(themeClass); }
    void setThemeClass(const QString &themeClass);
    QString themeClassName() const { return m_themeClass; }
    QString themeClass() const { return m_themeClass; }

    QSize sizeHint() const override;

protected:
    // With a theme class the button draws the theme's "background",
    // "background-hover", "background-pressed" or "background-disabled" and
    // its text in "text" or "text-disabled" (unset colours: the style's);
    // the icon is drawn by drawIcon.
    void paintEvent(QPaintEvent *event) override;
    // Draws the option's icon centred in rect, in the mode of the option's state.
    virtual void drawIcon(QPainter *painter, const QStyleOptionButton &option, const QRect &rect);

private:
    int m_sizeType = 1;
    QString m_themeClass;
};

class KLiteCloseButton : public QPushButton
{
    Q_OBJECT
public:
    // flat: drawn without a frame.
    explicit KLiteCloseButton(bool flat, QWidget *parent = nullptr);
};
