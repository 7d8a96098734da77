/*
 * Turns one drawing position into one or two rows for the writer. Fill draws a number whose band
 * decides the case, Row builds each row, and the notice helpers supply change data. The draws
 * share one seeded generator, so adding or reordering one shifts the results after it.
 */
#include "PositionFiller.h"

#include "CatalogWriter.h"
#include "DemoVocabulary.h"

namespace CatalogDemo {

PositionFiller::PositionFiller(CatalogWriter &writer, std::uint64_t seed) : m_writer(writer), m_rnd(seed) { }

DetailOfSpotRow PositionFiller::Row(int spot, int detail, int option, int quantity)
{
    // The notice and its dates start empty and stay so unless Fill sets them.
    DetailOfSpotRow row {spot, detail, option, quantity, {}, {}, {}, {}, {}};
    if (m_rnd.Chance(15))
        row.descr = m_rnd.Pick(Vocabulary::Descriptions());
    if (m_rnd.Chance(15))
        row.comment = m_rnd.Pick(Vocabulary::Comments());
    return row;
}

QString PositionFiller::NextNotice()
{
    // Counting before use makes the first notice 001; the thousandth wraps to 000.
    ++m_notices;
    return QStringLiteral("ИИ %1.%2-%3")
        .arg(Vocabulary::VehicleNumber())
        .arg(m_notices % 1000, 3, 10, QLatin1Char('0'))
        .arg(m_rnd.Between(12, 24));
}

QDate PositionFiller::NoticeDate()
{
    return QDate(2012, 1, 1).addDays(m_rnd.Between(0, 4700));
}

void PositionFiller::Fill(int spot, const DetailRow &detail, const QList<int> &makers, int quantity)
{
    DetailOfSpotRow main = Row(spot, detail.id, kMainOption, quantity);
    // Up to 12 is a replacement, 13 to 20 a notice, 21 to 38 a variant, 39 to 46 another quantity;
    // above that the main row stands alone.
    const int kind = m_rnd.Between(1, 100);
    if (kind <= 12) {
        // Replaced by a new detail after a change notice.
        DetailRow successor = detail;
        successor.code3 = QStringLiteral("10");
        // The copy still carries the old id, so the successor's row must use the one returned
        // here.
        const int successorId = m_writer.AddDetail(successor, makers);
        main.notice = NextNotice();
        main.date2 = NoticeDate();
        DetailOfSpotRow next = Row(spot, successorId, kMainOption, quantity);
        // Both rows share one notice and date, so the old detail ends where the new one begins.
        next.notice = main.notice;
        next.date1 = main.date2;
        m_writer.AddDetailOfSpot(main);
        m_writer.AddDetailOfSpot(next);
        return;
    }
    if (kind <= 20) {
        // Brought in by a change notice.
        main.notice = NextNotice();
        main.date1 = NoticeDate();
    }
    m_writer.AddDetailOfSpot(main);
    if (kind > 20 && kind <= 38) {
        // A variant of the detail for another option.
        const OptionText &option =
            Vocabulary::Options()[m_rnd.Between(1, int(Vocabulary::Options().size()) - 1)];
        DetailRow variant = detail;
        switch (option.id) {
        case 10061:
            variant.code4 = QStringLiteral("ХЛ");
            break;
        case 10062:
            variant.code4 = QStringLiteral("Т1");
            break;
        default:
            variant.code3 = option.id == 10063 ? QStringLiteral("01") : QStringLiteral("02");
            break;
        }
        m_writer.AddDetailOfSpot(Row(spot, m_writer.AddDetail(variant, makers), option.id, quantity));
    } else if (kind > 38 && kind <= 46) {
        // The same detail in another option, in another quantity.
        const int option = Vocabulary::Options()[m_rnd.Between(1, int(Vocabulary::Options().size()) - 1)].id;
        // Adding one makes this quantity differ from the main row's.
        m_writer.AddDetailOfSpot(Row(spot, detail.id, option, quantity + 1));
    }
}

} // namespace CatalogDemo
