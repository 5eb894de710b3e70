// Reading a sheet of prices (a workbook when the bytes are a ZIP archive, CSV text otherwise) and
// finding its header row and price cells, as an import does.
#include "exchange/price_source.h"
#include "exchange/sheet_reading.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <cstddef>
#include <cstdint>

using namespace zel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratch(data, size, ".sheet");
    try {
        // Small limits keep a hostile archive from unpacking beyond what a run may use.
        const PriceSource source = PriceSourceFromSheet(ReadSheetFile(path, std::size_t(16) << 20));
        for (const PriceOffer& o : source.offers)
            if (!o.unitPrice && !o.split) __builtin_trap(); // an offer always carries a price
    } catch (const SheetReadError&) {
        // not a sheet of prices: refused with its message
    }
    return 0;
}
