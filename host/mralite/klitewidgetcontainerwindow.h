#pragma once
// The host's container window of the lite kit: a frameless window that holds
// one content widget (or a default text) under an optional close button, with
// a theme class whose integer hints the owner reads, and a shadow around it.
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class KLiteWidgetContainerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit KLiteWidgetContainerWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KLiteWidgetContainerWindow() override;

    // The theme class of the window; its hints are read through themeHint.
    void applyThemeClass(const QString &themeClass);
    QString themeClassName() const { return m_themeClass; }
    // An integer hint of the window's theme class; def when it is not set.
    int themeIntHint(const QString &key, int def = 0) const;

    // The content widget, reparented into the window; replaces the default text.
    void setContentWidget(QWidget *widget);
    QWidget *contentWidget() const { return m_content; }
    // A plain text shown when there is no content widget.
    void setDefaultText(const QString &text);
    QString defaultText() const { return m_text; }

    // The window's own close button at its top right (shown by default).
    void setCloseButtonVisible(bool visible);
    bool isCloseButtonVisible() const { return m_closeVisible; }
    QPushButton *closeButton() const { return m_closeButton; }

    // The room the window leaves around its content for the shadow.
    virtual QMargins shadowMarginsHint() const;
    // The shadow thickness used by the default hint (8 by default, DPI-scaled).
    void setShadowThickness(int px) { m_shadow = px; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_themeClass;
    QString m_text;
    QPointer<QWidget> m_content;
    QLabel *m_textLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_closeVisible = true;
    int m_shadow = 8;
};
