#pragma once
// Note generators of the speaker-notes intention: each makes the note of one
// slide through a short chain of model requests sent by its owner. The
// start-page generator (the first slide with text) first asks for the user's
// requirement and for the presentation's topic; every generator then settles
// its slide's page type (from the slide itself when it can, else by asking)
// and asks for the note with the request code of that page type. The owner
// creates, starts, stops and deletes the generators.
#include "knavimosdk/knavimoipc.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class KGenerateNoteIntention;

class KYexNoteGenerator : public QObject
{
    Q_OBJECT
public:
    KYexNoteGenerator(int slideIndex, const QString &slideText, KGenerateNoteIntention *owner,
                      QObject *parent = nullptr);
    ~KYexNoteGenerator() override;

    int slideIndex() const { return m_slideIndex; }
    QString slideText() const { return m_slideText; }
    bool isStopped() const { return m_stopped; }
    void setStopped(bool stopped) { m_stopped = stopped; }
    QString question() const { return m_question; }
    QString request() const { return m_request; }
    QString topic() const { return m_topic; }
    void setQuestion(const QString &question) { m_question = question; }
    void setRequest(const QString &request) { m_request = request; }
    void setTopic(const QString &topic) { m_topic = topic; }

    // "slide<index> <text>": how a slide is named to the model.
    QString slideLabel() const;

    // Sends the map (it names its "function_code") with this step's
    // function parameters through the owner; the reply comes to the slot of
    // this generator. Gives the request id.
    virtual QString execRequest(const QVariantMap &requestMap, const char *replySlot);
    // Settles the page type from the slide's own kind; true when the note
    // request has been sent.
    virtual bool skipRequireSlideTypefromLLM();


Q_SIGNALS:
    void errorOccur(int slideIndex, int errorCode);
    void errorFinished(int errorCode);
    void requireNoteGeneratorFinished(QString note, int slideIndex);

protected Q_SLOTS:
    virtual void onHandle_ppt_note_type_Response(QString requestId, knavimo::KNavimoIpcResult reply);
    virtual void onHandle_ppt_note_generate_Response(QString requestId, knavimo::KNavimoIpcResult reply);

protected:
    // Reads a reply: true with the content of a finished reply; false with
    // errorCode -1 while the reply is still open, or with the reply's
    // "error_code" (0 when it has none) when it failed.
    bool checkResponse(const QString &requestId, const knavimo::KNavimoIpcResult &reply, int &errorCode,
                       QString &content);
    // The owner when this generator is to act on a reply; null when stopped
    // or ownerless. Reports the reply's result to the owner's usage events.
    KGenerateNoteIntention *acceptReply(const knavimo::KNavimoIpcResult &reply);

    bool m_stopped = false;
    int m_slideIndex = 0;
    QString m_slideText;
    QString m_question;
    QString m_request;
    QString m_topic;
    QPointer<KGenerateNoteIntention> m_owner;
};

class KYexNoteStartPageGenerator : public KYexNoteGenerator
{
    Q_OBJECT
public:
    using KYexNoteGenerator::KYexNoteGenerator;

Q_SIGNALS:
    void requireNoteRequestFinished(knavimo::KNavimoIpcResult reply);

public Q_SLOTS:
    void onHandle_ppt_note_request_Response(QString requestId, knavimo::KNavimoIpcResult reply);
    void onHandle_ppt_note_theme_Response(QString requestId, knavimo::KNavimoIpcResult reply);
};
