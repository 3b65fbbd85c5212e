/*
 * Collects commands, constants, data types, add-ins and categories one call at a time and packs
 * them into tables for the host. Child records wait in pending lists until their parent is added;
 * that call passes them through a new TablePacker into the parent's own field and empties the
 * list. FinalizeLibraryInfo belongs after the registrations, since it packs only what is there
 * when it runs. A single builder behind g_builder serves the process, and the add-in callback
 * reaches it through that pointer.
 */
#include "frame/library_builder.h"

#include <cstdio>
#include <cstring>

namespace {

LibraryBuilder* g_builder = nullptr;

// Host property type codes of the standard window-unit properties.
constexpr int32_t kPropertyInt = 1001;
constexpr int32_t kPropertyBool = 1003;
constexpr int32_t kPropertyText = 1005;
constexpr int32_t kPropertyCursor = 1011;
constexpr int32_t kStandardPropertyState = 0xE000;

struct StandardProperty {
  const char* name;
  const char* englishName;
  int32_t type;
};
// Every window unit with properties of its own starts with these eight.
constexpr StandardProperty kStandardProperties[] = {
    {"左边", "left", kPropertyInt},     {"顶边", "top", kPropertyInt},
    {"宽度", "width", kPropertyInt},    {"高度", "height", kPropertyInt},
    {"标记", "tag", kPropertyText},     {"可视", "visible", kPropertyBool},
    {"禁止", "disable", kPropertyBool}, {"鼠标指针", "MousePointer", kPropertyCursor},
};

// A null text is written as a lone terminator, so each call adds exactly one text and readers that
// count texts stay in step.
void AppendText(PackedTable& block, const char* text) {
  if (text) block.insert(block.end(), text, text + std::strlen(text));
  block.push_back('\0');
}

void RemoveEvery(std::string& text, const std::string& part) {
  // An empty part would be found at the same place again and again without shortening the text,
  // and the loop would never end.
  if (part.empty()) return;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// An add-in entry is a plain function pointer that carries only a position, so the builder has to
// come from g_builder. Without a builder the call does nothing.
void __stdcall RunAddInOfTheBuilder(int32_t position) {
  if (g_builder) g_builder->RunAddIn(position);
}

// Moves the pending records into `packer` and packs them into `field`;
// with none pending the count is 0 and the field stays as given.
template <typename Record>
void TakeOver(std::vector<Record>& pending, TablePacker& packer, void (TablePacker::*keep)(const Record&),
              int32_t (TablePacker::*count)() const, void (TablePacker::*pack)(PackedTable&) const,
              int32_t& countField, PackedTable& field) {
  if (pending.empty()) {
    countField = 0;
    return;
  }
  for (const Record& record : pending) (packer.*keep)(record);
  // Emptying the list keeps these records from being attached to the next parent as well.
  pending.clear();
  countField = (packer.*count)();
  (packer.*pack)(field);
}

}  // namespace

int32_t LibraryBuilder::AddCategory(const char* name, int32_t number) {
  categoryNames_.emplace_back(name);
  categoryNumbers_.push_back(number);
  return static_cast<int32_t>(categoryNames_.size());
}

int32_t LibraryBuilder::AddCommand(const CommandRecord& record, CommandEntryAddress entry, const char* linkName,
                                   uint32_t options, const std::vector<std::string>* removalTexts) {
  CommandRecord command = record;
  std::string link;
  // Bit 0 skips more than the arguments: `linkName` is ignored and an empty link name is stored.
  // The pending arguments stay queued for the next command added without the bit.
  if ((options & 1) == 0) {
    PushTablePacker();
    TakeOver(pendingArguments_, LastTablePacker(), &TablePacker::KeepArgument, &TablePacker::ArgumentCount,
             &TablePacker::PackArguments, command.argumentCount, command.arguments);
    link = linkName ? linkName : "";
    static const std::vector<std::string> kDefaultRemovals = {"&"};
    for (const std::string& part : removalTexts ? *removalTexts : kDefaultRemovals) RemoveEvery(link, part);
    // Comes after the removals, so they cannot touch the suffix. In mode 2 with the default
    // removal, "lib&_open" becomes "lib_open@12", and a null link name becomes just "@12".
    if (namingMode_ == 2) link += "@12";
  }
  // The three lists grow together, so one index finds a command, its entry and its link name.
  // Adding to one alone would shift the later pairs.
  commands_.push_back(std::move(command));
  entries_.push_back(reinterpret_cast<const void*>(entry));
  linkNames_.emplace_back(link.c_str());
  return static_cast<int32_t>(commands_.size());
}

void LibraryBuilder::AddArgument(const ArgumentRecord& record) { pendingArguments_.push_back(record); }

int32_t LibraryBuilder::AddConstant(const ConstantRecord& record) {
  constants_.push_back(record);
  return static_cast<int32_t>(constants_.size());
}

void LibraryBuilder::AddElement(const ElementRecord& record) { pendingElements_.push_back(record); }

int32_t LibraryBuilder::AddDataType(const DataTypeRecord& record, uint32_t keep) {
  DataTypeRecord type = record;
  // With bit 0 set, the record keeps the element count and table it came with, and the pending
  // elements wait for a later type.
  if ((keep & 1) == 0) {
    PushTablePacker();
    TakeOver(pendingElements_, LastTablePacker(), &TablePacker::KeepElement, &TablePacker::ElementCount,
             &TablePacker::PackElements, type.elementCount, type.elements);
  }
  dataTypes_.push_back(std::move(type));
  return static_cast<int32_t>(dataTypes_.size());
}

int32_t LibraryBuilder::AddAddIn(const AddInRecord& record) {
  addIns_.push_back(record);
  return static_cast<int32_t>(addIns_.size());
}

void LibraryBuilder::AddUnitProperty(const PropertyRecord& record) { pendingProperties_.push_back(record); }

int32_t LibraryBuilder::AddWindowUnit(const DataTypeRecord& record, uint32_t keep) {
  DataTypeRecord unit = record;
  if ((keep & 1) == 0) {
    PushTablePacker();
    TablePacker& packer = LastTablePacker();
    if (!pendingProperties_.empty()) {
      std::vector<PropertyRecord> properties;
      // The standard properties go in first, so the unit's own ones start at position 8; two
      // pending properties make ten records for the packer.
      for (const StandardProperty& standard : kStandardProperties)
        properties.push_back({standard.name, standard.englishName, nullptr, standard.type, kStandardPropertyState});
      properties.insert(properties.end(), pendingProperties_.begin(), pendingProperties_.end());
      pendingProperties_.clear();
      TakeOver(properties, packer, &TablePacker::KeepProperty, &TablePacker::PropertyCount,
               &TablePacker::PackProperties, unit.propertyCount, unit.properties);
    } else {
      // Only the count is reset; the properties field stays as the caller gave it.
      unit.propertyCount = 0;
    }
    TakeOver(pendingEvents_, packer, &TablePacker::KeepEvent, &TablePacker::EventCount, &TablePacker::PackEvents,
             unit.eventCount, unit.events);
  }
  // Window units share the list with plain data types, so both draw their numbers from one
  // sequence: a unit added after three types is number 4.
  dataTypes_.push_back(std::move(unit));
  return static_cast<int32_t>(dataTypes_.size());
}

void LibraryBuilder::AddEvent(const EventDeclRecord& record, uint32_t keep) {
  EventDeclRecord event = record;
  if ((keep & 1) == 0) {
    PushTablePacker();
    TakeOver(pendingEventArguments_, LastTablePacker(), &TablePacker::KeepEventArgument,
             &TablePacker::EventArgumentCount, &TablePacker::PackEventArguments, event.argumentCount,
             event.arguments);
  }
  // The event is itself pending until the next window unit takes it. Its arguments must therefore
  // be queued before it, and it before its unit.
  pendingEvents_.push_back(std::move(event));
}

void LibraryBuilder::AddEventArgument(const EventArgRecord& record) { pendingEventArguments_.push_back(record); }

LibraryInfoRecord LibraryBuilder::SetLibraryInfo(const LibraryInfoRecord* record) {
  // The whole record is replaced, counts and tables included, so a call after FinalizeLibraryInfo
  // discards what that filled into the held record.
  if (record) info_ = *record;
  return info_;
}

void LibraryBuilder::FinalizeLibraryInfo() {
  info_.categoryCount = PackCategories(info_.categories);
  info_.commandCount = PackCommands(info_.commands);
  info_.commandEntries = GetCommandEntryTable();
  info_.constantCount = PackConstants(info_.constants);
  info_.dataTypeCount = PackDataTypes(info_.dataTypes);
  info_.addInEntry = PackAddIns(info_.addInTexts);
  // Runs last because it reads the fields filled above. A second call destroys the earlier
  // finished record, and pointers obtained from GetLibraryInfo before it go stale.
  finished_ = std::make_unique<LibraryInfo>(HostLayoutOf(info_));
}

int32_t LibraryBuilder::PackCategories(PackedTable& field) const {
  field.clear();
  for (size_t i = 0; i < categoryNames_.size(); ++i) {
    char number[16];
    // Number 7 with the name "Files" is stored as "0007Files" and a terminator. Four digits is a
    // minimum width, so larger numbers take more; sixteen bytes hold any 32-bit value.
    std::snprintf(number, sizeof number, "%04d", static_cast<int>(categoryNumbers_[i]));
    field.insert(field.end(), number, number + std::strlen(number));
    AppendText(field, categoryNames_[i].get());
  }
  // These two zeros follow the last name's own terminator; with no categories they are the entire
  // table.
  field.insert(field.end(), 2, '\0');
  return static_cast<int32_t>(categoryNames_.size());
}

int32_t LibraryBuilder::PackCommands(PackedTable& field) const {
  PackHostRecords(commands_, field);
  return static_cast<int32_t>(commands_.size());
}

int32_t LibraryBuilder::PackConstants(PackedTable& field) const {
  PackHostRecords(constants_, field);
  return static_cast<int32_t>(constants_.size());
}

int32_t LibraryBuilder::PackDataTypes(PackedTable& field) const {
  PackHostRecords(dataTypes_, field);
  return static_cast<int32_t>(dataTypes_.size());
}

AddInFunction LibraryBuilder::PackAddIns(PackedTable& field) {
  field.clear();
  for (const AddInRecord& addIn : addIns_) {
    AppendText(field, addIn.name.get());
    AppendText(field, addIn.description.get());
  }
  field.insert(field.end(), 2, '\0');
  // An entry set earlier through AddInEntryCache is kept. The entry is returned even when no
  // add-in is registered.
  if (!addInEntry_) addInEntry_ = &RunAddInOfTheBuilder;
  return addInEntry_;
}

const void* const* LibraryBuilder::GetCommandEntryTable() const {
  // Points straight into entries_, so a later AddCommand can move the storage and invalidate it.
  // Fetch it after the last command is registered.
  return entries_.empty() ? nullptr : entries_.data();
}

const char* const* LibraryBuilder::GetLinkNameTable() {
  // Once filled, the table is not rebuilt, so commands added afterwards are missing from it. While
  // no command exists it stays empty and the next call tries again. The names sit in a deque,
  // whose push_back does not move existing elements.
  if (linkNameTable_.empty())
    for (const RecordText& name : linkNames_) linkNameTable_.push_back(name.get());
  return linkNameTable_.empty() ? nullptr : linkNameTable_.data();
}

AddInFunction LibraryBuilder::AddInEntryCache(AddInFunction entry) {
  if (entry) addInEntry_ = entry;
  return addInEntry_;
}

void LibraryBuilder::RunAddIn(int32_t position) const {
  // Positions outside the list are ignored, as is an add-in without a function.
  if (position < 0 || position >= static_cast<int32_t>(addIns_.size())) return;
  if (AddInFunction function = addIns_[position].function) function(position);
}

std::string LibraryBuilder::ShortName(const char* text) {
  if (text) shortName_ = text;
  // std::string cannot be built from a null pointer, so an unset name is returned as an empty
  // string.
  return shortName_.get() ? shortName_.get() : "";
}

std::string LibraryBuilder::NotifyFunctionName(const char* text) {
  if (text) notifyFunctionName_ = text;
  return notifyFunctionName_.get() ? notifyFunctionName_.get() : "";
}

const char* LibraryBuilder::GetNotifyFunctionName() {
  if (!notifyNameFixed_) {
    // Short name "abc" gives "abc_ProcessNotifyLib". The flag limits this to the first call, so a
    // short name set later does not change the result.
    if (notifyFunctionName_.IsEmpty()) notifyFunctionName_ = (ShortName() + "_ProcessNotifyLib").c_str();
    notifyNameFixed_ = true;
  }
  return notifyFunctionName_.get();
}

NotifyFunction LibraryBuilder::HostNotifyFunction(std::optional<NotifyFunction> function) {
  if (function) {
    hostFunction_ = *function;
    // Keeps the member link in step with hostFunction_. Copies already taken through GetHostLink
    // hold their own pointer and keep the previous function.
    hostLink_.HostFunction(*function);
  }
  return hostFunction_;
}

int32_t LibraryBuilder::NamingMode(std::optional<int32_t> mode) {
  if (mode) namingMode_ = *mode;
  return namingMode_;
}

HMODULE LibraryBuilder::ModuleHandle(HMODULE module) {
  // Null means "only read" here, so a stored handle can be replaced but not cleared.
  if (module) module_ = module;
  return module_;
}

LibraryBuilder& TheLibraryBuilder() {
  // Creates the builder on demand, so a call after DestroyLibraryBuilder yields a new one with
  // nothing registered.
  if (!g_builder) CreateLibraryBuilder();
  return *g_builder;
}

void CreateLibraryBuilder() {
  if (!g_builder) g_builder = new LibraryBuilder();
}

void DestroyLibraryBuilder() {
  delete g_builder;
  // Lets the add-in callback see that the builder is gone, and makes a second destroy harmless.
  g_builder = nullptr;
}
