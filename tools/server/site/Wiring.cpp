/*
 * Picks the storage behind the dashboards: one opened here and owned by the figures, or the
 * caller's when there is no target.
 */
#include "site/Wiring.h"

#include "site/Figures.h"

namespace site {
namespace {

// Figures over a storage they own.
class OwnStorageFigures final : public oper::Figures {
public:
    OwnStorageFigures(std::unique_ptr<server::Storage> storage, oper::Previewer& previewer)
        : m_storage(std::move(storage)), m_figures(*m_storage, previewer) {}
    oper::Dashboard Read() const override { return m_figures.Read(); }

private:
    // Stays above m_figures, which is built from it: members are built in this order and destroyed
    // in reverse, so the storage outlives the figures.
    std::unique_ptr<server::Storage> m_storage;
    server::StorageFigures m_figures;
};

}  // namespace

std::unique_ptr<oper::Previewer> MakePreviewer(const server::PreviewSettings& settings) {
    return std::make_unique<server::SimPreviewer>(settings);
}

std::unique_ptr<oper::Figures> MakeFigures(server::Storage& storage, const std::string& database,
                                           oper::Previewer& previewer) {
    // A target that does not open is no failure here: the error text is dropped and the caller's
    // storage is used.
    if (!database.empty()) {
        std::string error;
        if (std::unique_ptr<server::Storage> own = server::Storage::Open(database, error))
            return std::make_unique<OwnStorageFigures>(std::move(own), previewer);
    }
    return std::make_unique<server::StorageFigures>(storage, previewer);
}

}  // namespace site
