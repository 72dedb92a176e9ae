#pragma once

// What the chain's picture shows, made from the rows of the chain model: one box per row and
// one arrow per use, worded as the table words them. The view lays it out and draws it.

#include "forms/chainview.h"

class TChainModel;

// The picture of the rows model shows: the chain computed, or the goods of a refused loop,
// without figures. Empty when the model shows no rows.
ChainPicture chainPictureOf(const TChainModel &model);
