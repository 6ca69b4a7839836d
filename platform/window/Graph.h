#pragma once
// The graph control: a small bar chart drawn with QPainter (no chart library). Series are
// added by name, values by series number and category (categories appear in the order first
// used); a data point may have its own colour (an RGB number). The value axis runs from 0 to
// 100. It reports the Graph kind and raises getfocus, losefocus and ue_key by name.

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace rt {

class Graph : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "Graph")
public:
    Graph(QWidget* parent, const QString& name);

    // 1-based series number.
    qint32 AddSeries(const QString& name);
    // 1-based data point number within the series, -1 when the series does not exist.
    qint32 AddData(qint32 series, double value, const QString& category);
    // Colour of one data point; -1 when series or point do not exist.
    qint32 SetDataStyle(qint32 series, qint32 point, qint32 rgb);
    void Reset();

    QStringList categories() const { return m_categories; }
    double value(qint32 series, qint32 point) const;

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Point {
        QString category;
        double value = 0;
        QColor colour;
    };
    struct Series {
        QString name;
        QList<Point> points;
    };
    QList<Series> m_series;
    QStringList m_categories;
};

} // namespace rt
