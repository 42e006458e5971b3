#pragma once
// A floating-panel widget that keeps the host's focus handling of floating
// widgets in step: while it has the focus it watches the application, and a
// click into its own drop-down menu or Escape, Return and Enter tell the
// host that the document need not take the focus back.
#include "mralite/kxapplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

template <typename Base>
class KFocusChangePolicy : public Base
{
public:
    template <typename... Args>
    explicit KFocusChangePolicy(Args &&...args) : Base(std::forward<Args>(args)...)
    {
    }
    ~KFocusChangePolicy() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QWidget *popup = QApplication::activePopupWidget();
            if (popup && watched == popup && popup->parentWidget() == this)
                keepFloatingFocus();
        }
        return Base::eventFilter(watched, event);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            keepFloatingFocus();
        Base::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        qApp->installEventFilter(this);
        Base::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        qApp->removeEventFilter(this);
        Base::focusOutEvent(event);
    }

private:
    static void keepFloatingFocus()
    {
        if (KxApplication *app = KxApplication::instance())
            app->setFloatingWidgetFocusPolicy(false);
    }
};
