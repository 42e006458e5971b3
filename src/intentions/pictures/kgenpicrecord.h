#pragma once
// The records that travel with a picture generation: the generation record
// kept per request id, the page's track information kept per bubble, and a
// collected picture.
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

struct GenPicRecord
{
    int number = 0;
    int actualCount = 0;
    int width = 0;
    int height = 0;
    QString bubbleId;
    QString prompt;    // text A: the user's prompt
    QString promptAlt; // text B: the prompt after optimisation
    QList<QPair<QString, QString>> styles; // (style name, style text)
    QString ratioType;
    int recommendedStyle = 0;
    bool designOnA = false;
    bool designOnB = false;
    int expectedReplies = 0; // picture requests of the batch that were sent
    int generation = 0;      // the bubble's generation the requests belong to
};

// One picture request of a batch.
struct PicBatchStep
{
    int num = 0;
    int offset = 0;
    bool useA = false;
};

struct PicTrackInfo
{
    QString entry;
    QString actionId;
    QString trackId;
};

struct PicUrlItem
{
    QString url;
    bool flag = false; // collected while the two prompt texts differed
    QString source;    // "generate_from" of the picture's resource
    bool hasSource = false;
};
