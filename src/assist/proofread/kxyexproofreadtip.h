#pragma once
// The popover that offers proofreading above the status bar's proofreading
// button: title with icon, text, guide picture, "Try it now" and a close
// button. Either answer is told once by processUserClick, then the tip closes.
#include "mralite/klitepopupwidget.h"

#include <QWidget>

class KLiteButton;
class KLiteCloseButton;
class KLiteLabel;
class QLabel;

enum TutorialType { TutorialSkip = 1, TutorialTurnOn = 2 };
Q_DECLARE_METATYPE(TutorialType)

class KxYexProofreadTipContentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KxYexProofreadTipContentWidget(QWidget *parent = nullptr);

    KLiteLabel *titleLabel() const { return m_title; }
    KLiteLabel *textLabel() const { return m_text; }
    QLabel *pictureLabel() const { return m_picture; }
    KLiteCloseButton *closeButton() const { return m_close; }
    KLiteButton *openButton() const { return m_open; }

signals:
    void sigIKnow();
    void sigOpenFunc();

public slots:
    void onSkinChanged();

private:
    void initUi();
    // The guide picture of the current skin on the theme's background, with
    // rounded corners and, when asked, the border line.
    QPixmap guidePicture(bool border) const;

    KLiteLabel *m_title = nullptr;
    KLiteLabel *m_text = nullptr;
    QLabel *m_picture = nullptr;
    KLiteCloseButton *m_close = nullptr;
    KLiteButton *m_open = nullptr;
};

class KxYexProofreadTip : public KLitePopupWidget
{
    Q_OBJECT
public:
    explicit KxYexProofreadTip(QWidget *parent);

    KxYexProofreadTipContentWidget *content() const { return m_content; }
    QMargins shadowMarginsHint() const override;

signals:
    void processUserClick(const QString &name, TutorialType type, bool fromUser = true);

protected:
    bool event(QEvent *event) override;

private:
    void applyThemeMargins();

    KxYexProofreadTipContentWidget *m_content = nullptr;
};
