#pragma once
// A developer harness for unattended generation runs with custom pictures
// and custom templates: it drives a generation controller through the page's
// own methods, waits (with a deadline) for the run to end, exports the
// slides as pictures (named by slide number) and saves the presentation. Its
// outline handlers and the reply reader of Outline2Pptx take the streamed
// outline, theme and slide-generation replies for a driver. Only C++ code
// reaches it: no page or message can call it.
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class KGeneratePptController;

namespace KYexTestTool {

struct LevelTextItem
{
    int level = 0;
    QString text;
    bool operator==(const LevelTextItem &o) const { return level == o.level && text == o.text; }
};

struct OutlineNode
{
    int level = 0;
    QString text;
    QVector<OutlineNode> children;
};

struct ThemeRecord
{
    QString cat = QStringLiteral("custom");
    int tdx = 20230911;
    int id = 3310791;
};

class KGeneratePptAutoTest : public QObject
{
    Q_OBJECT
public:
    static KGeneratePptAutoTest *instance();

    using OutlineReady = std::function<void(const QVector<LevelTextItem> &)>;
    using Error = std::function<void(const QString &)>;
    // Set by the driver.
    void setController(KGeneratePptController *controller);
    void setCallbacks(const OutlineReady &ready, const Error &error);
    void resetOutline() { m_outline = QJsonObject(); }
    // How long a run may take before the wait gives up (ms).
    void setRunTimeout(int ms) { m_runTimeoutMs = ms; }
    QJsonArray events() const { return m_events; }
    void appendEvent(const QJsonObject &event) { m_events.append(event); }
    QString savePath() const { return m_savePath; }

    // The flattened outline: the topic at level 0, then each node and its
    // children depth-first.
    static QVector<LevelTextItem> flatten(const QString &topic, const QVector<OutlineNode> &nodes);

    Q_INVOKABLE bool generatePptWithBgLogo(const QJsonObject &config);
    Q_INVOKABLE bool generatePptWithUploadTemplate(const QJsonObject &config);

signals:
    void pptGenerationFinished();

public slots:
    void handleTheme2Outline(const QString &requestId, const QString &text);
    void handleDoc2OutlineStreamData(const QString &requestId, const QString &text);
    void exportPreviewImg();

private:
    KGeneratePptAutoTest() = default;
    bool startRun(const QJsonObject &config, const QString &requestId, const char *who);
    bool waitForRun();
    void finishRun();
    void pickPicture(const QString &path, int type, const char *applyMethod, int logoPosition);
    void reportError(const QString &text);

    QPointer<KGeneratePptController> m_controller;
    QJsonObject m_outline;
    OutlineReady m_ready;
    Error m_error;
    QJsonArray m_events;
    QString m_savePath;
    int m_runTimeoutMs = 10 * 60 * 1000;
};

// Reads the replies of a theme request and of a streamed slide-generation
// request for the harness.
class Outline2Pptx : public QObject
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> generationFinished;
        std::function<void(const QString &)> generationError;
        std::function<void(const QVector<ThemeRecord> &)> themesReady;
        std::function<void(const QString &)> themeError;
    };
    explicit Outline2Pptx(const Callbacks &callbacks, QObject *parent = nullptr)
        : QObject(parent), m_callbacks(callbacks)
    {
    }

public slots:
    void onRequestThemeFinish(const QString &requestId, const QByteArray &body);
    void onRequestPptxFinish(const QString &requestId, const QByteArray &body);

private:
    Callbacks m_callbacks;
};

} // namespace KYexTestTool
