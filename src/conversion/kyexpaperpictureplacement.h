#pragma once
// Placing the matched pictures of a paper run: the pictures of one figure form
// a column with its caption below; up to three columns go on a picture slide
// that repeats the layout and title of the matched slide.
#include "conversion/kyexaipaper2ppt.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "mra/mratypes.h"

struct IKPresentation;

struct PicturePlacementContext
{
    IKPresentation *presentation = nullptr;
    QString pictureFolder; // ends with a separator
    QMap<int, PaperSlideMatch> slideMatches;
    float slideHeight = 0;
    float slideWidth = 0;
    int slideIndex = 0; // the picture slide goes after this one
    QString slideTitle;
    QMap<QString, QList<MatchedPicture>> pictureGroups;
    QStringList groupKeys;
};

HRESULT readSlideSize(IKPresentation *presentation, float &height, float &width);

void pictureColumnExtent(const QList<MatchedPicture> &column, float &sumHeight, float &maxWidth);
void measurePictureColumns(PicturePlacementContext &context, const QStringList &keys, float scale,
                           float &maxColumnHeight, float &totalWidth, QList<float> &columnHeights);
float fitOneColumn(const PicturePlacementContext &context, const QStringList &keys, float areaHeight,
                   float areaWidth, float &fittedHeight, float &fittedWidth);
float fitTwoColumns(const PicturePlacementContext &context, const QStringList &keys, float areaHeight,
                    float areaWidth, float &fittedHeight, float &fittedWidth);
float fitThreeColumns(const PicturePlacementContext &context, const QStringList &keys, float areaHeight,
                      float areaWidth, float &fittedHeight, float &fittedWidth);
float fitFirstTwoSideBySide(const PicturePlacementContext &context, float areaHeight, float areaWidth,
                            float &fittedHeight, float &fittedWidth);
float fitFirstTwoStacked(const PicturePlacementContext &context, float areaHeight, float areaWidth,
                         float &fittedHeight, float &fittedWidth);
HRESULT placePictureColumn(PicturePlacementContext &context, int slideIndex, const QList<MatchedPicture> &pictures,
                           float left, float top, float scale, const QString &caption, float *usedHeight,
                           float *usedWidth, bool withCaption);
HRESULT addPictureSlide(PicturePlacementContext &context, int slideIndex, const QString &title, float &left,
                        float &top, float &height, float &width);

int placeMatchedPictures(PicturePlacementContext &context, int slideNumber, const PaperSlideMatch &match);
int placeSingleColumn(PicturePlacementContext &context);
int placeTwoColumns(PicturePlacementContext &context);
int placeColumnLists(PicturePlacementContext &context, bool withCaption);
int placeColumnRows(PicturePlacementContext &context, const QStringList &keys, bool withCaption);
// The number of columns on each picture slide of a list of n columns.
QList<int> splitIntoRows(int count);
