#pragma once
// Turns the selected text boxes of a slide into a SmartArt diagram: the
// boxes' texts (merged by the model when there are several) go to the model
// for a standard SmartArt form, whose answer goes with the selection to the
// host's beautify service; KFenroIntention shows the proposals.
#include "intentions/templates/design/kfenrointention.h"

#include <QList>

struct IKDocumentWindow;
namespace drawing {
class AbstractShape;
}

struct TextBoxItem
{
    QString text;
    double x = 0; // EMU
    double y = 0; // EMU
    qint32 shapeId = 0;
};

class KTextToSmartArtIntention : public KFenroIntention
{
    Q_OBJECT
public:
    KTextToSmartArtIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    void onDecisionEvent(const QVariantMap &event) override;
    void onActionEvent(const QVariantMap &event) override;
    void onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback) override;
    void setFailRetry(const QVariantMap &event) override;
    const char *defaultFunctionCode() override;
    // What the panel says once the user applied the diagram.
    QString completionText() override;
    AiBeatifyIntentionCode beautifyIntentionCode() const override { return AiBeatifySmartArt; }

    void execFunc(const QVariantMap &params);
    // Rebuilds the text boxes; false with the refusal text (empty for a
    // failed host call).
    bool checkSelection(QString &error);
    bool fillSelectionParams(QVariantMap &map);
    static bool isLLMEnabled();

    const QList<TextBoxItem> &textBoxes() const { return m_textBoxes; }
    long slideId() const { return m_slideId; }

public Q_SLOTS:
    void onBeautifyCallback(const QVariantMap &params) override;

protected:
    KFenroProposal readProposal(const QVariantMap &params) override;
    void _callback(const QVariantMap &params, CallState state) override;

private Q_SLOTS:
    void onHandle_yex_smartart_mergetext_prompt(QString requestId, knavimo::KNavimoIpcResult result);
    void onHandle_yex_smartart_type_standard_prompt(QString requestId, knavimo::KNavimoIpcResult result);

private:
    void collectGroupTextBoxes(drawing::AbstractShape *group, bool &failed);
    bool collectTextBox(drawing::AbstractShape *shape);
    static bool isConvertibleTextBox(drawing::AbstractShape *shape);
    void sendMergeTextRequest(const QVariantMap &params);
    void sendTypeStandardRequest(const QVariantMap &params, const QString &text);
    void sendFailureReply(const QVariantMap &map);

    QList<TextBoxItem> m_textBoxes;
    long m_slideId = -1;
    IKDocumentWindow *m_selectionView = nullptr; // not owned
    QString m_requestQuestion;
};
