#pragma once
// The input of the instruction box: one instruction input with its chip,
// clear and send buttons, laid out for the box, handing its content to the
// controller as a map.
#include "panels/widgets/kyextextobjectedit.h"

#include <QVariantMap>
#include <QWidget>

class KText2TextEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KText2TextEditWidget(QWidget *parent = nullptr);

    KYexTextObjectEdit *objectEdit() const { return m_edit; }
    // "textData": the JSON array of the whole input; "scenariosText": the
    // chip's name; "plainText": the text without the chip.
    QVariantMap contentData() const;
    QString plainText() const;
    bool hasScenario() const;
    bool isEmpty() const;
    void insertScenarios(const QString &title, const QJsonArray &objects,
                         const KYexTextObjectEdit::TextProvider &provider);
    // Empties a non-empty input (see KYexTextObjectEdit::resetInput).
    void resetInput(bool quiet);
    void setSendEnable(bool enable);
    void setSendButtonEnabled(bool enabled);
    void setSendButtonToolTip(const QString &tip);

signals:
    void clickSendButton();
    void textChanged();
    void deleteScenarios();
    void sigHitScenarios();

private:
    KYexTextObjectEdit *m_edit = nullptr;
};
