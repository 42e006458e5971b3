#pragma once
// The document conversion of a generation run, as the run uses it: the
// document source of the outline, the command start, the cloud file and the
// finish report. The conversion folder provides the class and sets the
// factory when the library loads.
#include <QObject>
#include <QString>
#include <QVariantMap>

class KYexAigcGeneratepptClient;

class IKMultiFormat2Ppt : public QObject
{
    Q_OBJECT
public:
    using Factory = IKMultiFormat2Ppt *(*)(QObject *parent, KYexAigcGeneratepptClient *client);
    // A new conversion owned by parent (the run it serves); null while no factory is set.
    static IKMultiFormat2Ppt *create(QObject *parent, KYexAigcGeneratepptClient *client);
    static void setFactory(Factory factory);
    // Whether a service error text is one of the model's own failures.
    static bool isModelErrorText(const QString &text);

    virtual void setParams(const QVariantMap &params) = 0;
    virtual void setIsCmd(bool cmd) = 0;
    virtual void setCmdEnabled(bool enabled) = 0;
    virtual QVariantMap getIsStartByCommand() const = 0;
    virtual void cmdTransform(const QVariantMap &params) = 0;
    virtual bool isAutoGenerate() const = 0;
    virtual int fileType() const = 0;
    virtual void setFileType(int type) = 0;
    virtual void setDocHandlingMode(const QString &choice) = 0;
    virtual bool isUnchangedMode() const = 0;
    virtual const QString &docText() const = 0;
    virtual void setFinishReportPending(bool pending) = 0;
    virtual void disconnectDocFeatures() = 0;
    virtual void loadDoc2PptPlugin() = 0;
    virtual void generatePptFromDocument(const QVariantMap &params) = 0;
    virtual void downloadCloudFile(const QString &fileId, const QString &fileName) = 0;
    virtual void sendFinishReport(bool onlyIfPending) = 0;
    virtual void generatePptFromPosOutline() = 0;
    virtual void clearGenerateState() = 0;
    virtual bool showGenerateErrorDlg(int code) = 0;

protected:
    using QObject::QObject;
};
