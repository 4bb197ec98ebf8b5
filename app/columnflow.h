#pragma once

#include <QLayout>
#include <QList>
#include <QVector>

// Panels in reading order, flowed into as many columns as the width takes:
// each column is as wide as its widest panel, the columns share the width
// left over, and the panels are split where the tallest column is lowest.
// A narrow width gives one column, which a scroll area then scrolls. Panels
// inserted later join at their place in the order.
class ColumnFlow : public QLayout {
    Q_OBJECT
public:
    explicit ColumnFlow(QWidget *parent = nullptr);
    ~ColumnFlow() override;

    void insertWidget(int index, QWidget *w);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

    // The columns at `width` (inside the margins): for each, the index of its
    // first item; hidden items are passed over.
    QVector<int> columnStarts(int width) const;

private:
    struct Arrangement {
        int width = -1;         // asked for, inside the margins
        QVector<QLayoutItem *> shown;
        QVector<int> starts;    // first item of each column
        QVector<int> widths;    // each column's width, the spare shared out
    };
    const Arrangement &arrange(int width) const;
    QVector<QLayoutItem *> shownItems() const;

    QList<QLayoutItem *> items;
    mutable Arrangement cache;
};

// Puts `box` right after `after` in the layout holding `after`: the next
// column-flow place, the next box-layout place, or the row below in a grid.
void insertBelow(QWidget *after, QWidget *box);
