#pragma once
#include <string>
#include <vector>

#include "config/catalogue.h"
#include "config/codec/FieldStream.h"
#include "config/codec/SignatureArchive.h"
#include "config/codec/WriteArchive.h"
#include "config/reader/LoadingCourse.h"
#include "framework/service/Module.h"

// What a table group file gives the reader catalogue. Each group file lists its
// readers, one line each, and instantiates their load, dump and write code
// itself, so the groups compile side by side. The creation order is not the
// groups' business: the catalogue places every reader by name.
namespace Config {

struct CatalogueEntry {
    const char* readerName;
    void (*create)();
    TableCodec (*codec)();
};

namespace CatalogueDetail {

template <class T>
bool dumpTable(const std::vector<char>& bytes, const std::string& name, Codec::FieldSink& sink, std::string& error)
{
    // The course decodes in file order, duplicates included.
    Tarvik::TextBuffer texts;
    std::vector<T> list;
    bool ok = true;
    try {
        Tarvik::DataReaderBufferLoadingCourse<T> course(list, texts, bytes.data(), bytes.size(), name);
        course.loadCount();
        while (course.loadNextOne()) {
        }
    } catch (const Tarvik::OutOfBoundException& e) {
        error = e.what();
        ok = false;
    }
    for (const auto& r : list) Codec::recordToSink(r, sink);
    return ok;
}

template <class T> std::string generateTable(Codec::FieldSource& source)
{
    std::vector<T> records;
    while (source.nextRecord()) records.push_back(Codec::recordFromSource<T>(source));
    return Codec::writeTable(records);
}

// Readers with a loader of their own and no record list show nothing.
template <class R>
auto dumpRecordsOf(const R& reader, Codec::FieldSink& sink, int) -> decltype(reader.records(), void())
{
    for (const auto& r : reader.records()) Codec::recordToSink(r, sink);
}
template <class R> void dumpRecordsOf(const R&, Codec::FieldSink&, long) {}

template <class R> void dumpLoaded(Codec::FieldSink& sink)
{
    if (const R* reader = Tarvik::Module<R>::m_instance) dumpRecordsOf(*reader, sink, 0);
}

template <class R, class T> TableCodec codecOf()
{
    TableCodec c;
    c.fileName = R::FileName;
    std::string name = c.fileName;
    c.dump = [name](const std::vector<char>& bytes, Codec::FieldSink& sink, std::string& error) {
        return dumpTable<T>(bytes, name, sink, error);
    };
    c.generate = &generateTable<T>;
    c.signature = &Codec::recordSignature<T>;
    c.dumpLoaded = &dumpLoaded<R>;
    return c;
}

template <class R> void createReader() { Tarvik::Module<R>::create(); }

} // namespace CatalogueDetail

template <class R, class T> CatalogueEntry catalogueEntry(const char* readerName)
{
    return {readerName, &CatalogueDetail::createReader<R>, &CatalogueDetail::codecOf<R, T>};
}

// One reader of a group: its class and its record type (in Config).
#define KELM_CATALOGUE_READER(R, T) ::Config::catalogueEntry<R, ::Config::T>(#R)

// The group files; a new group adds its function here and to the catalogue's
// group list.
std::vector<CatalogueEntry> textReaders();
std::vector<CatalogueEntry> presentationReaders();
std::vector<CatalogueEntry> cardReaders();
std::vector<CatalogueEntry> cardGrowthReaders();
std::vector<CatalogueEntry> cardClassificationReaders();
std::vector<CatalogueEntry> economyReaders();
std::vector<CatalogueEntry> productionReaders();
std::vector<CatalogueEntry> awardReaders();
std::vector<CatalogueEntry> battleReaders();
std::vector<CatalogueEntry> campaignReaders();
std::vector<CatalogueEntry> campReaders();
std::vector<CatalogueEntry> settingsReaders();
std::vector<CatalogueEntry> skillReaders();

} // namespace Config
