#pragma once
// Reading of a SmallBiznes document file: sections opened by "[Dokument]",
// each naming its register on the next line and giving name=value lines up
// to "[ZawartoscDokumentu]", whose item lines are not read. Retail receipts,
// receipt returns, purchase invoices and their corrections become rows of
// TEMP_SUBIEKT2; the file lists no customers.

#include "trade/shopimport/EppReader.h"

namespace trade::shopimport {

struct SmallBiznesSettings {
    int purchaseRegister = 0;
    int salesRegister = 0;
    int receiptCustomer = 0; // the contractor code of retail receipts
};

struct SmallBiznesContents {
    std::vector<ShopDocument> documents;
    int sections = 0; // "[Dokument]" sections met, read or not
};

// Reads the lines of a file. core::ConversionError is thrown, and nothing is
// kept, when the file has no "[Dokument]" line, a date is not written as
// YY?MM?DD or a payment term is no whole number.
SmallBiznesContents ReadSmallBiznes(const QStringList& lines, const SmallBiznesSettings& settings);

} // namespace trade::shopimport
