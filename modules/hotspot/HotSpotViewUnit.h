// The drawing widget: one assembly drawing with its hot spots.
//
// A hot spot is a rectangle over the picture, in picture pixels, labelled
// with a position number. A callout stands for the details at that position;
// a link leads to the catalogue item of a sub-assembly (its dictionary line).
// THotSpotView shows the picture at a scale in percent with a margin of
// Margin pixels around it, draws the callouts (blue) and then the links
// (green) over it, marks one current hot spot (red), lets the user pan with
// the right mouse button and zoom with the wheel, and tells its owner about
// selections and link clicks through OnSelect and OnLink. Everything it shows
// comes from a THotSpotSource.
//
// Typical use:
//
//     auto *view = new THotSpotView(parent);
//     view->SetSource(&source);
//     view->SetOnSelect([](THotSpotView *, THotSpot *spot) { ... });
//     view->SetOnLink([](THotSpotView *, THotSpot *link) { ... link->line ... });
//     view->Load(idPic);
//     view->SetCurHotSpotID(idSpot);
#pragma once

#include "HotSpotViewScaler.h"
#include "KContnrs.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPainter;
class THotSpotSource;
class THotSpotView;

// One rectangle of a drawing, owned by its list.
class THotSpot {
public:
    // Whether the picture point lies inside: left and top edges belong to
    // the rectangle, right and bottom edges do not.
    bool CheckPos(int x, int y) const;
    // Draws the framed, filled rectangle and its caption into the view's
    // buffer at the view's scale.
    void DrawTo(QPainter &painter, const THotSpotView &view) const;

    int top = 0;
    QString caption;
    int id = 0; // id_spot
    int right = 0;
    int bottom = 0;
    int left = 0;
    QColor colour; // frame and text, now
    int line = 0; // id_dicline of a link; 0 for a callout
    QString hint; // the details at this hot spot, once fetched
    bool hintFetched = false;
    bool changed = false; // the rectangle differs from the database
};

// The hot spots of one kind of a drawing, in position order.
class THotSpotList : public TTypedObjectList<THotSpot> {
public:
    THotSpotList(const QString &filter, const QColor &colour);

    const QString &Filter() const { return m_filter; }
    const QColor &Colour() const { return m_colour; }

    // Appends the hot spots of drawing picId that meet the filter.
    void Load(THotSpotSource &source, int picId);
    // Writes the rectangles of the changed hot spots.
    void Save(THotSpotSource &source);
    // The first hot spot with this id_spot, or none.
    THotSpot *Find(int id) const;
    // The first hot spot that contains the picture point, or none.
    THotSpot *GetByPos(int x, int y) const;
    void DrawTo(QPainter &painter, const THotSpotView &view) const;

private:
    QString m_filter;
    QColor m_colour;
};

// Raised with the sending view and a hot spot, or none.
using THotSpotNotify = std::function<void(THotSpotView *sender, THotSpot *hotSpot)>;

class THotSpotView : public QWidget {
    Q_OBJECT

public:
    static constexpr int Margin = 10;
    static constexpr int MinScale = 25;
    static constexpr int MaxScale = 400;
    static constexpr int FastModeInterval = 500; // ms of fast drawing after the last step
    static const QColor CalloutColour;
    static const QColor LinkColour;
    static const QColor CurrentColour;

    explicit THotSpotView(QWidget *parent = nullptr);
    ~THotSpotView() override;

    THotSpotSource *Source() const { return m_source; }
    void SetSource(THotSpotSource *source) { m_source = source; }

    // Replaces the content by drawing picId and its hot spots. A picture in
    // no known format is reported to the user and leaves no picture and no
    // hot spots. Errors of the source propagate.
    void Load(int picId);
    // No picture, no hot spots, no current hot spot.
    void Clear();
    // Writes changed hot-spot rectangles back through the source.
    void Save();

    // id_spot of the current hot spot; -1 for none (0 before the first choice).
    int CurHotSpotID() const { return m_curId; }
    THotSpot *CurHotSpot() const { return m_current; }
    // Makes the hot spot with this id current (none for -1 or an unknown
    // id) and raises OnSelect when that changes anything.
    void SetCurHotSpotID(int id);

    int Scale() const { return m_scale; }
    // Clamped to MinScale..MaxScale; keeps the point at the view's middle.
    void SetScale(int percent);
    void ZoomIn();
    void ZoomOut();
    void ZoomIn_small();
    void ZoomOut_small();
    // Fits the picture to the view and keeps fitting it from then on.
    void ZoomFit();
    bool Autofit() const { return m_autofit; }
    void SetAutofit(bool autofit);
    int GetFitScale() const;

    // Scroll offsets in screen pixels.
    int HorzOffset() const { return m_horzOffset; }
    int VertOffset() const { return m_vertOffset; }
    void SetPosX(int offset);
    void SetPosY(int offset);
    // Screen position of the picture's left and top edges.
    int GetPosX() const { return Margin - m_horzOffset; }
    int GetPosY() const { return Margin - m_vertOffset; }
    // Picture length to screen length and back, at the current scale.
    int GetV(int length) const;
    int GetVi(int length) const;

    // The hot spot under a point of the view (callouts before links), or none.
    THotSpot *GetHotSpotByPos(int x, int y) const;
    // The details at a hot spot, one "code  name" line each, CR LF between.
    QString GetHSHintText(int id) const;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }
    // Draws the buffer again and repaints, unless inside BeginUpdate.
    void Redraw();
    // Draws fast until FastModeInterval after the last call.
    void FastMode();
    bool IsFastMode() const { return m_timer.isActive(); }

    const QString &Description() const { return m_description; }
    const QString &Caption() const { return m_caption; }
    const THotSpotList &Callouts() const { return m_callouts; }
    const THotSpotList &Links() const { return m_links; }
    // The drawing as decoded: at full size, or smaller while the view shows
    // it no larger (see DecodeDrawingPicture); null when none.
    const QImage &Picture() const { return m_scaler.Picture(); }
    // The drawing's size at full resolution, the size its hot spots are in.
    QSize PictureSize() const { return m_pictureSize; }

    const THotSpotNotify &OnSelect() const { return m_onSelect; }
    void SetOnSelect(THotSpotNotify handler) { m_onSelect = std::move(handler); }
    const THotSpotNotify &OnLink() const { return m_onLink; }
    void SetOnLink(THotSpotNotify handler) { m_onLink = std::move(handler); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The fit scale for a picture of that size.
    int FitScaleFor(const QSize &picture) const;
    // Decodes the drawing at full size when the scale asks for more than a
    // smaller decoding holds.
    void CheckResolution();
    void Draw();
    bool CheckSize();
    void CheckPos();
    void UpdateCursor(int x, int y);
    void DoLink(THotSpot *hotSpot);
    void DoSelect();
    void DoTimer();
    // The cached details of a hot spot, fetched on first use; empty while
    // the source fails.
    const QString &HintOf(THotSpot *hotSpot) const;
    QRect ScreenRect(const THotSpot &hotSpot) const;

    THotSpotSource *m_source = nullptr;
    QPointer<QWidget> m_savedFocus;
    QImage m_buffer;
    int m_vertOffset = 0;
    int m_scale = 100;
    int m_updateCount = 0;
    int m_horzOffset = 0;
    THotSpotScaler m_scaler;
    QSize m_pictureSize;
    // The stored picture, kept while it is decoded smaller than full size.
    QByteArray m_pictureFile;
    THotSpotList m_callouts;
    THotSpotList m_links;
    bool m_autofit = true;
    QString m_description;
    int m_curId = 0;
    THotSpot *m_current = nullptr;
    THotSpotNotify m_onLink;
    THotSpotNotify m_onSelect;
    QString m_caption;
    QTimer m_timer {this};
    int m_dragX = 0;
    int m_dragY = 0;
    int m_wheelDelta = 0;
    bool m_inPaint = false;
};
