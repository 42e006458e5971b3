#pragma once
// The manager of the suggested layouts in the host's New Slide and Slide
// Layout drop-downs. The host finds it as the plug-in instance object
// "KxYexNewLayoutManager" and asks it by slot name for the extended panel
// around its gallery; clicks on thumbnails add a slide with the layout or
// change the layout of the selected slides, and every step is reported.
#include "assist/newlayout/knewlayoutdatamanager.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class KNewLayoutThumbnailItem;
class KNewLayoutThumbnailModel;
class KYexNavimoDispatcher;
class KLiteLabel;
class KNewLayoutHoverWidget;
class QFrame;

// The panel handed back to the host: a title above the host's gallery.
class KNewLayoutOutWidget : public QWidget
{
    Q_OBJECT
public:
    KNewLayoutOutWidget(QWidget *scrollView, const QString &galleryKind, QWidget *parent);
    QString galleryKind() const { return m_kind; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void focusScrollView();

    QPointer<QWidget> m_scrollView;
    QElapsedTimer m_stay;
    QString m_kind;
};

class KxYexNewLayoutManager : public QObject
{
    Q_OBJECT
public:
    KxYexNewLayoutManager();
    ~KxYexNewLayoutManager() override;

    QString galleryKind() const { return m_galleryKind; }
    QWidget *gallery() const { return m_gallery; }
    std::shared_ptr<KNewLayoutDataManager> dataManager() const { return m_dataManager; }
    QString lastLayoutName() const { return m_lastLayoutName; }
    bool isNameReported(const QString &name) const { return m_reportedNames.contains(name); }
    void addReportedName(const QString &name) { m_reportedNames.append(name); }

    // The usage fields of a layout of the group (item may be null).
    QHash<QString, QString> layoutUsageFields(const NewLayoutGroup &group, const KNewLayoutThumbnailItem *item) const;
    std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher();
    // The time since the extended panel was made, as "<ms>ms".
    QString openTimeText() const;
    KNewLayoutThumbnailModel *model() const;
    KNewLayoutHoverWidget *hoverWidget() const;
    KNewLayoutThumbnailItem *hoveredItem() const;
    QTimer *showHoverTimer() { return &m_showHoverTimer; }
    QTimer *hideHoverTimer() { return &m_hideHoverTimer; }
    int corridor() const { return m_corridor; }

public slots:
    QObject *requestSourceGalleryModel(QObject *parent);
    QWidget *createNewLayoutExtendedWidget(QWidget *gallery, const QString &kind);
    virtual void on_indexClicked(int index);
    virtual void on_indexHovered(int index);
    void hideWidget();
    void onShowHoverTimeTriggered();
    void onHideHoverTimeTriggered();
    // A suggested layout: handed to the service plug-in.
    void applyNewLayout(int index, KNewLayoutThumbnailItem *item);
    // A layout of one of the presentation's masters.
    void applyMasterLayout(int index, KNewLayoutThumbnailItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onGalleryScrolled(int value);
    // The first triggerable thumbnail under the global point; null for none.
    KNewLayoutThumbnailItem *hitTest(const QPoint &globalPos, int *index = nullptr) const;
    int scrollValue() const;
    bool corridorCheck(QEvent *event);
    void report(const QString &event, const QHash<QString, QString> &fields) const;
    void reportResult(const NewLayoutGroup &group, const KNewLayoutThumbnailItem *item,
                      const QHash<QString, QString> &clickFields);

    QString m_galleryKind;
    QPointer<KNewLayoutThumbnailModel> m_model;
    QPointer<QWidget> m_gallery;
    std::shared_ptr<KYexNavimoDispatcher> m_dispatcher;
    std::shared_ptr<KNewLayoutDataManager> m_dataManager;
    QStringList m_reportedNames;
    QElapsedTimer m_applyTimer;
    QElapsedTimer m_openTimer;
    QString m_lastLayoutName;
    QString m_resourcePath;
    QPointer<KNewLayoutHoverWidget> m_hoverWidget;
    QPointer<KNewLayoutThumbnailItem> m_hoveredItem;
    QTimer m_showHoverTimer;
    QTimer m_hideHoverTimer;
    int m_corridor = 4;
    bool m_touchInput = false;
    QPointer<KLiteLabel> m_title;
    QPointer<QFrame> m_separator;
};
