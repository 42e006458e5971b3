#pragma once
// The floating instruction box of the text-to-text feature: one instruction
// input in which a picked instruction shows as its scenario title followed by
// editable text, and a popup of instructions under it. Sending hands the
// text and the instruction's function code to the controller; closing asks
// before a changed input is discarded.
#include "panels/gallery/kxyexaigcgalleryview.h"
#include "panels/instructions/kyexinstructiondata.h"
#include "panels/widgets/kyexfreedragwidget.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariantMap>

class KxYexAIGCGalleryModel;
class KText2TextEditWidget;
class QVBoxLayout;
struct IUnknown;

class KText2TextAIGCBox : public KxYexFreeDragWidget
{
    Q_OBJECT
public:
    KText2TextAIGCBox(QWidget *parent, const QVariantMap &params, IUnknown *hostWindow);
    ~KText2TextAIGCBox() override;

    // The input's content map (KText2TextEditWidget::contentData).
    QVariantMap contentData() const;
    void askQuit();
    bool isClosing() const { return m_closing; }
    bool isQuitAsking() const { return m_quitAsking; }
    bool isModified() const;
    bool hasInput() const { return m_input != nullptr; }
    bool hasScenario() const;
    bool hasFocusInside() const;
    // The point lies on the popup (or the open sub-menu of its hovered entry).
    bool containsGlobalPos(const QPoint &global) const;
    void loadWriteForMePreset();
    void resetForReopen(const QVariantMap &params);
    void setBoxVisible(bool show);

    KText2TextEditWidget *input() const { return m_input; }
    KxYexAIGCPopupWidget *popup() const { return m_popup.data(); }
    KxYexAIGCGalleryModel *galleryModel() const { return m_galleryModel; }
    QString functionCode() const { return m_functionCode; }
    QString contentPresetText() const { return m_contentPresetText; }
    // The instruction's parts, read from its markup, with the selection's
    // preset text joined to the text of its selection object ("[!...]" reads
    // as "[!...#text]"). The preset text never passes through the markup, so
    // no character of it can close the object or open another part.
    QJsonArray adaptInstruction(QString text, const QString &name) const;
    // Where the popup opens: under the input's first line, above the input
    // when it would reach below the main window.
    QPoint popupPosition() const;

signals:
    void sigStartGenerate(const QString &require, const QString &functionCode, bool isRetry = false);
    void sigExit();
    void sigUpdateParams(const InstructionData &instruction);
    void sigFuncClick();
    void sigShowToast();
    void sigShowToastSelectMultiShape();

public slots:
    void entryGeneratingState();
    void onHitScenarios();

private slots:
    void updatePopupWidget();
    void updatePopup();
    void onModelIndexClicked(int index);
    void onShowPopup();
    void onInstructButtonClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void takeFocus() override;

private:
    void loadInstruction(const InstructionData &record);
    void insertInstructionText(const QString &title, const QString &text);
    void showPopup(bool show);
    void createPopup();
    QPoint popupAnchor() const;
    void onInputTextChanged();
    QString selectionText() const;

    QVBoxLayout *m_layout = nullptr;
    bool m_quitAsking = false;
    KText2TextEditWidget *m_input = nullptr;
    bool m_closing = false;
    QString m_initialText;
    QPointer<KxYexAIGCPopupWidget> m_popup;
    KxYexAIGCGalleryModel *m_galleryModel = nullptr;
    QString m_functionCode;
    IUnknown *m_hostWindow = nullptr;
    bool m_firstPopup = true;
    QString m_contentPresetText;
    bool m_popupWasVisible = true;
    bool m_selectContentLogoEntry = false;
};
