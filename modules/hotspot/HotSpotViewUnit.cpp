/*
 * A widget that shows a drawing with its hot spots and lets the user select, follow, pan and zoom.
 * Everything is composed in the off-screen m_buffer, which paintEvent merely copies to the screen.
 * Changes to scale, offset or selection end in Redraw, which fits the buffer and offsets to the
 * widget, draws, and asks for a paint, unless an update block holds it back. Scrolling, zooming
 * and resizing also start a timer during which the picture is drawn fast; its timeout redraws it
 * smoothly. Hot spots are held in pixels of the full-size picture and converted by a percentage
 * scale and an offset, both for drawing and for finding what lies under the mouse.
 */
#include "HotSpotViewUnit.h"

#include "HotSpotViewPicture.h"
#include "HotSpotViewSource.h"
#include "KDialogs.h"

#include <GuiEdge.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// One part colour to four parts white.
QColor FillOf(const QColor &colour)
{
    // 1020 is 4 * 255, so a channel of 0 becomes 204 and 255 stays 255: pure blue gives (204, 204,
    // 255).
    return QColor((colour.red() + 1020) / 5, (colour.green() + 1020) / 5, (colour.blue() + 1020) / 5);
}

// Division rounding toward minus infinity, so that points left of or above
// the picture never land on its first column or row.
int FloorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero: -50 / 100 is 0 with remainder -50. The signs differ, so
    // the result is lowered to -1.
    const qint64 q = a / b;
    return int((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

int ClampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// The offset along one axis that keeps the middle of the view in place.
int CentredOffset(int viewSize, int offset, int oldScale, int newScale)
{
    // The middle of the view is taken back to 100 percent and scaled again. In a view 400 wide at
    // offset 100, going from 100 to 200 percent, the middle is 300 and the new offset 600 - 200 =
    // 400.
    const double centre = (viewSize / 2.0 + offset) * 100.0 / oldScale;
    return ClampToInt(std::llrint(newScale * centre / 100.0 - viewSize / 2.0));
}

// Scroll limits along one axis.
int LimitedOffset(int offset, int content, int view)
{
    // Content smaller than the view gets a negative offset that centres it: 300 in 500 gives -100.
    // Larger content scrolls from 0 to the excess, so 800 in 500 stops at 300.
    if (content < view)
        return (content - view) / 2;
    return std::clamp(offset, 0, content - view);
}

} // namespace

// THotSpot ---------------------------------------------------------------------

bool THotSpot::CheckPos(int x, int y) const
{
    // Right and bottom are exclusive, so two spots sharing an edge never both claim a point on it.
    // A spot with right <= left or bottom <= top is never hit.
    return left <= x && x < right && top <= y && y < bottom;
}

// Frame, inset and font size all go through GetV, so a spot keeps its proportions to the picture
// at every scale.
void THotSpot::DrawTo(QPainter &painter, const THotSpotView &view) const
{
    const int x = view.GetPosX();
    const int y = view.GetPosY();
    const QPoint topLeft(view.GetV(left) + x, view.GetV(top) + y);
    const QPoint bottomRight(view.GetV(right) + x, view.GetV(bottom) + y);

    // Below 50 percent GetV(2) is 0, which Qt draws as a line one pixel wide, so the frame never
    // vanishes.
    QPen pen(colour, view.GetV(2));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(FillOf(colour));
    painter.drawRect(QRectF(topLeft, bottomRight));

    const int inset = view.GetV(2);
    // QRect includes both corner points, hence the extra 1: corners at 10 and 50 with an inset of
    // 2 leave 12 to 47.
    const QRect inner(topLeft + QPoint(inset, inset), bottomRight - QPoint(inset + 1, inset + 1));
    // At 4 percent and below this is 0, and a font needs a positive point size, so the caption is
    // left out.
    const int points = view.GetV(24);
    if (caption.isEmpty() || inner.isEmpty() || points <= 0)
        return;
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPointSize(points);
    const QFontMetrics metrics(font, painter.device());
    const int textWidth = metrics.horizontalAdvance(caption);
    const int textHeight = metrics.height();
    // Centres the text in the inner area: from 12 to 47 with text 20 wide it starts at 20, leaving
    // 8 on either side. Text wider than the area starts left of it and is clipped at both ends.
    const int textX = (inner.left() + inner.right() + 1 - textWidth) / 2;
    const int textY = (inner.top() + inner.bottom() + 1 - textHeight) / 2;

    painter.save();
    // Intersecting keeps any clip the painter already has; the save and restore around it keep
    // this clip from reaching the next spot.
    painter.setClipRect(inner, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(textX, textY, textWidth, textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    painter.restore();
}

// THotSpotList -----------------------------------------------------------------

THotSpotList::THotSpotList(const QString &filter, const QColor &colour) : m_filter(filter), m_colour(colour)
{
}

// Adds to the list without emptying it; THotSpotView::Load clears both lists beforehand.
void THotSpotList::Load(THotSpotSource &source, int picId)
{
    for (const THotSpotRow &row : source.HotSpots(picId, m_filter)) {
        THotSpot *spot = AddNew();
        spot->id = row.id;
        spot->line = row.line;
        spot->left = row.x1;
        spot->top = row.y1;
        spot->right = row.x2;
        spot->bottom = row.y2;
        spot->caption = row.caption;
        spot->colour = m_colour;
    }
}

void THotSpotList::Save(THotSpotSource &source)
{
    std::vector<THotSpotRow> rows;
    for (const THotSpot *spot : *this) {
        if (spot->changed)
            rows.push_back(
                {spot->id, spot->line, spot->left, spot->top, spot->right, spot->bottom, spot->caption});
    }
    if (rows.empty())
        return;
    source.SaveRects(rows);
    // Reached only when SaveRects has not thrown. After an error the spots stay marked as changed,
    // and the next Save sends them again.
    for (THotSpot *spot : *this)
        spot->changed = false;
}

THotSpot *THotSpotList::Find(int id) const
{
    return FindIf([id](const THotSpot *spot) { return spot->id == id; });
}

// Takes picture pixels, not widget pixels; THotSpotView::GetHotSpotByPos converts.
THotSpot *THotSpotList::GetByPos(int x, int y) const
{
    return FindIf([x, y](const THotSpot *spot) { return spot->CheckPos(x, y); });
}

void THotSpotList::DrawTo(QPainter &painter, const THotSpotView &view) const
{
    for (const THotSpot *spot : *this)
        spot->DrawTo(painter, view);
}

// THotSpotView -----------------------------------------------------------------

const QColor THotSpotView::CalloutColour(0, 0, 255);
const QColor THotSpotView::LinkColour(0, 128, 0);
const QColor THotSpotView::CurrentColour(255, 0, 0);

THotSpotView::THotSpotView(QWidget *parent)
    : QWidget(parent),
      m_callouts(QString::fromLatin1(CalloutFilter), CalloutColour),
      m_links(QString::fromLatin1(LinkFilter), LinkColour)
{
    // paintEvent covers the widget with the buffer, so having Qt erase the background first would
    // only cause flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, move events arrive only while a button is down, and the cursor and hint
    // could not follow the mouse.
    setMouseTracking(true);
    m_timer.setSingleShot(true);
    m_timer.setInterval(FastModeInterval);
    connect(&m_timer, &QTimer::timeout, this, GuiEdge(this, &THotSpotView::DoTimer));
}

THotSpotView::~THotSpotView() = default;

void THotSpotView::Load(int picId)
{
    // The guard ends the update on every way out, including an exception from the source, so that
    // the view cannot stay frozen. Clearing and loading then normally cost one redraw, at the end.
    BeginUpdate();
    const struct UpdateGuard {
        THotSpotView *view;
        ~UpdateGuard() { view->EndUpdate(); }
    } guard {this};

    Clear();
    if (!m_source)
        return;
    const std::optional<THotSpotDrawing> drawing = m_source->Drawing(picId);
    if (!drawing)
        return;
    m_description = drawing->description;
    m_caption = drawing->caption;
    QImage picture;
    QSize fullSize;
    // Shown fitted or shrunk into a laid-out view, the picture is decoded no
    // larger than it is shown.
    const auto neededFor = [this](const QSize &full) {
        // Only the picture's size is known at this point, so the fit is worked out for that size
        // and not for m_pictureSize, which is still empty.
        const int scale = m_autofit ? FitScaleFor(full) : m_scale;
        // Without a buffer the shown size is unknown, so full size is asked for. A 4000 x 3000
        // picture at 30 percent needs 1200 x 900; for a JPEG that means decoding at one half,
        // since a quarter would be only 1000 wide.
        return m_buffer.isNull() || scale >= 100 ? full
                                                 : QSize(ClampToInt(qint64(full.width()) * scale / 100),
                                                         ClampToInt(qint64(full.height()) * scale / 100));
    };
    if (!DecodeDrawingPicture(drawing->picture, picture, neededFor, fullSize)) {
        ShowErrMessage(QStringLiteral("Изображение неподдерживаемого формата!"));
        return;
    }
    m_scaler.SetPicture(picture);
    // Scale, offsets and hot spots refer to the full size even when fewer pixels were decoded.
    m_pictureSize = fullSize;
    // The file is kept only for a reduced picture, so that CheckResolution can decode it again at
    // full size.
    if (picture.size() != fullSize)
        m_pictureFile = drawing->picture;
    m_callouts.Load(*m_source, picId);
    m_links.Load(*m_source, picId);
}

void THotSpotView::Clear()
{
    // m_current points to a spot of one of the lists, so it must be let go before they are
    // emptied. The select handler is not told.
    m_curId = -1;
    m_current = nullptr;
    m_callouts.Clear();
    m_links.Clear();
    m_scaler.Clear();
    m_pictureSize = QSize();
    m_pictureFile.clear();
    Redraw();
}

void THotSpotView::Save()
{
    if (!m_source)
        return;
    // Each list is written by its own SaveRects call and so in its own commit: if the links fail,
    // the callouts are already stored.
    m_callouts.Save(*m_source);
    m_links.Save(*m_source);
}

void THotSpotView::SetCurHotSpotID(int id)
{
    if (id == m_curId)
        return;
    THotSpot *found = m_callouts.Find(id);
    if (!found)
        found = m_links.Find(id);
    // An id in neither list means no selection. The comparison is then repeated, so an unknown id
    // with nothing selected neither calls the handler nor redraws.
    if (!found)
        id = -1;
    if (id == m_curId)
        return;

    m_curId = id;
    if (m_current) {
        // Selection overwrites the spot's colour, so the old one is restored from the list that
        // holds the spot.
        m_current->colour = m_links.Contains(m_current) ? m_links.Colour() : m_callouts.Colour();
        m_current = nullptr;
    }
    if (found) {
        m_current = found;
        m_current->colour = CurrentColour;
    }
    DoSelect();
    Redraw();
}

// Any real change of scale made here ends autofit; ZoomFit has to switch it on again afterwards.
void THotSpotView::SetScale(int percent)
{
    const int scale = std::clamp(percent, MinScale, MaxScale);
    if (scale == m_scale)
        return;
    m_autofit = false;
    FastMode();
    const int oldScale = m_scale;
    m_scale = scale;
    // Both offsets need the old scale as well as the new one; CheckPos then brings them within the
    // limits for the new scale.
    m_horzOffset = CentredOffset(m_buffer.width(), m_horzOffset, oldScale, scale);
    m_vertOffset = CentredOffset(m_buffer.height(), m_vertOffset, oldScale, scale);
    CheckPos();
    Redraw();
}

void THotSpotView::ZoomIn()
{
    // Whole percentages are truncated, so zooming out does not exactly undo zooming in: 100 goes
    // to 133 and back to 99.
    SetScale(m_scale * 4 / 3);
}

void THotSpotView::ZoomOut()
{
    SetScale(m_scale * 3 / 4);
}

void THotSpotView::ZoomIn_small()
{
    // The extra 1 keeps small scales moving: at 10 percent the 7 percent step truncates to 0, and
    // the scale still goes to 11. From 100 it goes to 108.
    SetScale(m_scale + m_scale * 7 / 100 + 1);
}

void THotSpotView::ZoomOut_small()
{
    SetScale(m_scale - m_scale * 7 / 100 - 1);
}

void THotSpotView::ZoomFit()
{
    // SetScale switches autofit off, so the flag can only be set after it.
    SetScale(GetFitScale());
    m_autofit = true;
    // The clamped step above may differ from the fit the next pass draws.
    Redraw();
}

void THotSpotView::SetAutofit(bool autofit)
{
    if (autofit == m_autofit)
        return;
    if (autofit)
        ZoomFit();
    else
        m_autofit = false;
}

int THotSpotView::GetFitScale() const
{
    return FitScaleFor(m_pictureSize);
}

// The smaller of the two percentages, so that the picture fits both ways: 900 x 600 left inside
// the margins for a 3000 x 1500 picture gives 30 and 40, hence 30. No picture gives 100.
int THotSpotView::FitScaleFor(const QSize &picture) const
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return 100;
    const qint64 byWidth = qint64(m_buffer.width() - 2 * Margin) * 100 / picture.width();
    const qint64 byHeight = qint64(m_buffer.height() - 2 * Margin) * 100 / picture.height();
    // A view no larger than its margins still gets a scale that can be divided by.
    return ClampToInt(std::max<qint64>(1, std::min(byWidth, byHeight)));
}

void THotSpotView::SetPosX(int offset)
{
    if (offset == m_horzOffset)
        return;
    FastMode();
    m_horzOffset = offset;
    CheckPos();
    Redraw();
}

void THotSpotView::SetPosY(int offset)
{
    if (offset == m_vertOffset)
        return;
    FastMode();
    m_vertOffset = offset;
    CheckPos();
    Redraw();
}

// Picture length to screen length, truncated toward zero: 333 at 50 percent is 166. The product is
// taken in 64 bits and the result clamped to int.
int THotSpotView::GetV(int length) const
{
    return ClampToInt(qint64(length) * m_scale / 100);
}

// The reverse of GetV, up to rounding. The scale must never be 0.
int THotSpotView::GetVi(int length) const
{
    return ClampToInt(qint64(length) * 100 / m_scale);
}

THotSpot *THotSpotView::GetHotSpotByPos(int x, int y) const
{
    // Undoes position and scale: a point 10 pixels right of the picture's edge at 50 percent is
    // picture column 20. One pixel left of the edge gives -2, not 0.
    const int px = FloorDiv(qint64(x - GetPosX()) * 100, m_scale);
    const int py = FloorDiv(qint64(y - GetPosY()) * 100, m_scale);
    // Callouts are asked first, so where a callout and a link overlap the callout is found.
    if (THotSpot *spot = m_callouts.GetByPos(px, py))
        return spot;
    return m_links.GetByPos(px, py);
}

// Queries the source on each call and lets its exceptions through; HintOf caches the text and
// catches them.
QString THotSpotView::GetHSHintText(int id) const
{
    if (!m_source)
        return {};
    QStringList lines;
    for (const THotSpotDetailRow &detail : m_source->Details(id))
        lines.append(QString(detail.code + QStringLiteral("  ") + detail.name));
    return lines.join(QStringLiteral("\r\n"));
}

void THotSpotView::BeginUpdate()
{
    ++m_updateCount;
}

// Blocks nest, and only the outermost end redraws. A call without a matching BeginUpdate is
// ignored.
void THotSpotView::EndUpdate()
{
    if (m_updateCount <= 0)
        return;
    if (--m_updateCount == 0)
        Redraw();
}

void THotSpotView::Redraw()
{
    if (IsUpdating())
        return;
    CheckSize();
    Draw();
    // Asking for a paint from within a paint would schedule another one straight away.
    if (!m_inPaint)
        update();
}

void THotSpotView::FastMode()
{
    // Starting a running timer begins its interval anew, so the smooth redraw waits until changes
    // have stopped.
    m_timer.start();
}

void THotSpotView::Draw()
{
    // Each draw in fast mode also puts off the timeout.
    if (IsFastMode())
        FastMode();
    if (m_autofit) {
        const int fit = GetFitScale();
        if (fit != m_scale) {
            // Set directly, since SetScale would end autofit and call back into drawing.
            m_scale = fit;
            CheckPos();
        }
    }
    if (m_buffer.isNull())
        return;
    // Must come before the picture is drawn, and after autofit has settled the scale it checks
    // against.
    CheckResolution();
    QPainter painter(&m_buffer);
    painter.fillRect(m_buffer.rect(), Qt::white);
    // The target comes from the full size, so a picture decoded smaller still lines up with its
    // hot spots.
    m_scaler.Draw(painter,
                  QRect(GetPosX(), GetPosY(), GetV(m_pictureSize.width()), GetV(m_pictureSize.height())),
                  IsFastMode());
    m_callouts.DrawTo(painter, *this);
    m_links.DrawTo(painter, *this);
}

// Returns true when the buffer was replaced and its contents have to be drawn again. The offsets
// are checked either way, as the picture or scale may have changed.
bool THotSpotView::CheckSize()
{
    if (m_buffer.size() == size()) {
        CheckPos();
        return false;
    }
    FastMode();
    m_buffer = size().isEmpty() ? QImage() : QImage(size(), QImage::Format_RGB32);
    CheckPos();
    return true;
}

void THotSpotView::CheckPos()
{
    // The margin counts on both sides of the content, so the user can scroll slightly past the
    // picture's edges.
    m_horzOffset = LimitedOffset(m_horzOffset, GetV(m_pictureSize.width()) + 2 * Margin, m_buffer.width());
    m_vertOffset = LimitedOffset(m_vertOffset, GetV(m_pictureSize.height()) + 2 * Margin, m_buffer.height());
}

// Replaces a reduced picture by the full one once it would have to be enlarged. With 2000 of 4000
// columns decoded, 50 percent needs 2000 and is still served; 51 percent needs 2040 and triggers
// the decoding.
void THotSpotView::CheckResolution()
{
    const QImage &picture = Picture();
    if (m_pictureFile.isEmpty()
        || (GetV(m_pictureSize.width()) <= picture.width()
            && GetV(m_pictureSize.height()) <= picture.height()))
        return;
    QImage full;
    if (DecodeDrawingPicture(m_pictureFile, full) && full.size() == m_pictureSize)
        m_scaler.SetPicture(full);
    // Dropped even when decoding failed, so it is tried once and not on every draw; the reduced
    // picture then stays in use.
    m_pictureFile.clear();
}

// The query runs once per spot, and its result, even an empty one, is kept in the spot. The
// reference returned is valid only as long as the spot.
const QString &THotSpotView::HintOf(THotSpot *hotSpot) const
{
    if (!hotSpot->hintFetched) {
        // Hovering is no place for an error box, and an exception must not
        // leave an event handler: a failed query shows no details and is
        // tried again on the next move.
        try {
            hotSpot->hint = GetHSHintText(hotSpot->id);
            hotSpot->hintFetched = true;
        } catch (const std::exception &) {
            hotSpot->hint.clear();
        }
    }
    return hotSpot->hint;
}

QRect THotSpotView::ScreenRect(const THotSpot &hotSpot) const
{
    // QRect includes its second corner while the spot's right and bottom are exclusive, hence the
    // -1.
    return QRect(QPoint(GetV(hotSpot.left) + GetPosX(), GetV(hotSpot.top) + GetPosY()),
                 QPoint(GetV(hotSpot.right) + GetPosX() - 1, GetV(hotSpot.bottom) + GetPosY() - 1));
}

void THotSpotView::UpdateCursor(int x, int y)
{
    if (THotSpot *spot = GetHotSpotByPos(x, y)) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(HintOf(spot));
    } else {
        unsetCursor();
        setToolTip(QString());
    }
}

void THotSpotView::DoLink(THotSpot *hotSpot)
{
    if (m_onLink)
        m_onLink(this, hotSpot);
}

void THotSpotView::DoSelect()
{
    // m_current is null when the selection was cleared, so handlers must expect that.
    if (m_onSelect)
        m_onSelect(this, m_current);
}

void THotSpotView::DoTimer()
{
    // Were fast mode still on, Draw would restart the timer and the smooth picture would never
    // appear.
    m_timer.stop();
    Redraw();
}

bool THotSpotView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    THotSpot *spot = GetHotSpotByPos(help->pos().x(), help->pos().y());
    const QString text = spot ? HintOf(spot) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Line breaks are reduced to what the tooltip expects. Given the spot's rectangle, Qt
        // hides the tip once the mouse leaves it.
        QToolTip::showText(help->globalPos(),
                           QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this,
                           ScreenRect(*spot));
    }
    return true;
}

void THotSpotView::paintEvent(QPaintEvent *)
{
    m_inPaint = true;
    // Normally the buffer is already up to date; only a changed widget size calls for drawing
    // here.
    if (CheckSize())
        Draw();
    m_inPaint = false;
    QPainter painter(this);
    painter.drawImage(0, 0, m_buffer);
}

void THotSpotView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        THotSpot *spot = GetHotSpotByPos(pos.x(), pos.y());
        if (!spot)
            SetCurHotSpotID(-1);
        else if (m_onLink && m_links.Contains(spot))
            DoLink(spot);
        else
            SetCurHotSpotID(spot->id);
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // The content point under the mouse, which dragging keeps there: pressed at 200 with
        // offset 50 it is 250, and moving to 180 makes the offset 70. Taken after the click is
        // handled, so it includes any scrolling a handler did.
        m_dragX = pos.x() + m_horzOffset;
        m_dragY = pos.y() + m_vertOffset;
    }
}

void THotSpotView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::RightButton) {
        // Both offsets change under one update, so a diagonal drag draws once.
        BeginUpdate();
        SetPosX(m_dragX - pos.x());
        SetPosY(m_dragY - pos.y());
        EndUpdate();
        setCursor(Qt::SizeAllCursor);
    } else {
        UpdateCursor(pos.x(), pos.y());
    }
}

void THotSpotView::mouseReleaseEvent(QMouseEvent *event)
{
    // On release, buttons() no longer includes the button let go, so the drag cursor stays only
    // while the right button is still held.
    if (!(event->buttons() & Qt::RightButton)) {
        const QPoint pos = event->position().toPoint();
        UpdateCursor(pos.x(), pos.y());
    }
}

void THotSpotView::wheelEvent(QWheelEvent *event)
{
    // One step per notch (120 eighths of a degree); finer wheels add up.
    m_wheelDelta += event->angleDelta().y();
    // A negative turn zooms in. The rest is carried over: -150 makes one step and leaves -30, and
    // three events of -40 make one step together.
    while (m_wheelDelta <= -120) {
        m_wheelDelta += 120;
        ZoomIn_small();
    }
    while (m_wheelDelta >= 120) {
        m_wheelDelta -= 120;
        ZoomOut_small();
    }
    event->accept();
}

void THotSpotView::enterEvent(QEnterEvent *)
{
    // Taking focus on entry lets the wheel and keys reach the view without a click; leaveEvent
    // hands it back to the widget remembered here.
    m_savedFocus = QApplication::focusWidget();
    setFocus(Qt::MouseFocusReason);
}

void THotSpotView::leaveEvent(QEvent *)
{
    if (m_savedFocus && m_savedFocus != this)
        m_savedFocus->setFocus(Qt::OtherFocusReason);
    m_savedFocus = nullptr;
}
