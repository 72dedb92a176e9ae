#include "chainview.h"

TChainView::TChainView(QWidget *parent)
    : QGraphicsView(parent)
{
}

TChainView::~TChainView() = default;

void TChainView::setPicture(ChainPicture picture)
{
    m_picture = std::move(picture);
    Q_EMIT layoutDone();
}

const ChainPicture &TChainView::picture() const
{
    return m_picture;
}

void TChainView::clear()
{
    m_picture = {};
}

bool TChainView::isLayingOut() const
{
    return false;
}

void TChainView::cancelLayout() { }

QString TChainView::stateText() const
{
    return {};
}

void TChainView::selectGood(const QString &) { }

QString TChainView::selectedGood() const
{
    return {};
}

void TChainView::zoomIn() { }

void TChainView::zoomOut() { }

void TChainView::fitToView() { }

qreal TChainView::zoom() const
{
    return 1.0;
}

bool TChainView::savePicture(const QString &, Look, QString *error) const
{
    if (error)
        *error = QString();
    return false;
}

bool TChainView::hasPicture() const
{
    return false;
}

QRectF TChainView::boxRect(const QString &) const
{
    return {};
}
