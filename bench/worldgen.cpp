// scrubwell-worldgen: writes synthetic world files and matching list files for
// benchmarking. Standard library only, so it builds and runs even when the
// engine does not.
//
// The item vocabulary, its frequencies and the town sites are fixed; --seed
// only moves the random stream. A list made with any seed therefore selects
// codes that occur in a world made with any seed, at a known share.

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kMapWidth = 6144;   // x in 0..6143
constexpr int kMapHeight = 4096;  // y in 0..4095
constexpr int kSectorSize = 64;
constexpr int kFacets = 6;        // 0..5
constexpr int kMaxListEntries = 500;

// ---------------------------------------------------------------------------
// Random numbers: xoshiro256** seeded through splitmix64. Fast enough that
// formatting, not drawing, dominates the run time.

class Rng {
public:
    explicit Rng(uint64_t seed) {
        for (auto& word : state_) {
            seed += 0x9E3779B97F4A7C15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    uint64_t Next() {
        const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }

    // 0..n-1; the multiply-shift bias is below 2^-32 * n, irrelevant here.
    uint32_t Below(uint32_t n) {
        return static_cast<uint32_t>(((Next() >> 32) * n) >> 32);
    }
    int Range(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo + 1))); }
    bool Percent(uint32_t p) { return Below(100) < p; }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<uint64_t, 4> state_{};
};

// ---------------------------------------------------------------------------
// Fixed vocabularies.

constexpr std::string_view kBaseItems[] = {
    "i_gold", "i_bandage", "i_torch", "i_ingot_iron", "i_fruit_corn", "i_candle", "i_lantern", "i_bag",
    "i_pouch", "i_box_wood", "i_chest_metal", "i_crate", "i_barrel", "i_door_wood", "i_door_metal",
    "i_pier_1", "i_pier_2", "i_log", "i_board", "i_ore_iron", "i_ore_gold", "i_gem_ruby", "i_gem_diamond",
    "i_gem_emerald", "i_gem_sapphire", "i_reag_black_pearl", "i_reag_blood_moss", "i_reag_garlic",
    "i_reag_ginseng", "i_reag_mandrake", "i_reag_nightshade", "i_reag_spider_silk", "i_reag_sulfur_ash",
    "i_potion_heal", "i_potion_cure", "i_potion_mana", "i_scroll_blank", "i_book", "i_rune", "i_key",
    "i_keyring", "i_boots_thigh", "i_boots", "i_shoes", "i_sandals", "i_pants_short", "i_pants_long",
    "i_shirt", "i_tunic", "i_robe", "i_cloak", "i_hat_wizard", "i_hat_straw", "i_helm_plate",
    "i_gorget_plate", "i_gloves_plate", "i_arms_plate", "i_legs_plate", "i_chest_plate",
    "i_shield_kite_wood", "i_shield_buckler", "i_sword_long", "i_sword_broad", "i_katana",
    "i_axe_battle", "i_axe_double", "i_mace", "i_hammer_war", "i_hammer_sledge", "i_spear", "i_halberd",
    "i_bow", "i_crossbow", "i_arrow", "i_bolt", "i_dagger", "i_staff_quarter", "i_fish_cooked_small",
    "i_fish_big", "i_bread_loaf", "i_meat_raw", "i_apple", "i_fruit_banana", "i_grapes",
    "i_pitcher_water", "i_bottle_wine", "i_mug", "i_plate", "i_cloth", "i_hide", "i_leather", "i_feather",
    "i_shaft", "i_wool", "i_cotton", "i_flax", "i_spool_thread", "i_tinker_tools", "i_tongs", "i_saw",
    "i_pickaxe", "i_shovel", "i_fishing_pole", "i_multi_cage", "i_multi_house_small", "i_moongate",
    "i_spawn_npc", "i_spawn_item", "i_hair_short", "i_beard_long", "i_memory", "i_corpse", "i_bones",
    "i_blood", "i_campfire", "i_sign_shop", "i_bed", "i_table", "i_chair", "i_bench", "i_forge",
    "i_anvil", "i_loom", "i_spinning_wheel", "i_oven", "i_statue_stone", "i_plant_fern",
    "i_plant_cactus", "i_rug_red", "coin_copper", "coin_silver", "scroll_quest", "key_dungeon",
};

constexpr std::string_view kDecoMaterials[] = {
    "stone", "marble", "wood", "iron", "gold", "silver", "bronze", "glass", "crystal", "bone", "jade", "copper",
};
constexpr std::string_view kDecoThings[] = {
    "vase", "bust", "lamp", "pillar", "urn", "candelabra", "fountain", "banner", "plaque",
    "mirror", "skull", "lantern", "cross", "shelf", "throne", "tapestry", "brazier", "arch",
};

constexpr std::string_view kCharCodes[] = {
    "c_man", "c_woman", "c_zombie", "c_skeleton", "c_orc", "c_ogre", "c_horse_brown", "c_llama", "c_dog",
    "c_cat", "c_rabbit", "c_deer", "c_bear_brown", "c_wolf_grey", "c_dragon_red", "c_lich", "c_ettin",
    "c_troll", "c_ratman", "c_harpy", "c_gargoyle", "c_eagle", "c_slime", "c_spider_giant",
    "c_h_vendor_weapons", "c_h_banker", "c_h_guard", "c_h_healer", "c_h_mage", "c_man_gm",
};

constexpr std::string_view kNames[] = {
    "Aldric", "Brenna", "Cedric", "Dalia", "Edmund", "Fiona", "Gareth", "Helena", "Ivor", "Jessamy",
    "Kendrick", "Lorna", "Merrick", "Nessa", "Osric", "Perrin", "Quilla", "Rowan", "Sabine", "Tobias",
    "Ulric", "Vanora", "Wystan", "Yselda", "Zoran", "a guard", "a healer", "a banker", "a zombie", "a lich",
};

constexpr std::string_view kTownNames[] = {
    "Ashford", "Brightwater", "Coldmere", "Dunhollow", "Eastvale", "Fenwick", "Greystone", "Highmoor",
    "Ironwood", "Juniper Cross", "Kingsbridge", "Lowmarsh", "Millbrook", "Northwatch", "Oakheart",
    "Pinecrest", "Queensport", "Ravenholm", "Saltcliff", "Thornbury", "Underhill", "Valewood",
    "Westmarch", "Yarrowby", "Zephyr Bay", "Amberfield", "Blackfen", "Crowhaven", "Deepwell", "Elmstead",
    "Foxglove", "Goldmere", "Hawksridge", "Ivyreach", "Jadeport", "Kestrel Point", "Larkspur",
    "Moonfall", "Nettlebed", "Owlscar",
};
constexpr int kTowns = static_cast<int>(std::size(kTownNames));

constexpr std::string_view kSkills[] = {
    "Alchemy", "Anatomy", "AnimalLore", "ItemID", "ArmsLore", "Parrying", "Begging", "Blacksmithing",
    "Bowcraft", "Peacemaking", "Camping", "Carpentry", "Cartography", "Cooking", "DetectingHidden",
    "Enticement", "EvaluatingIntel", "Healing", "Fishing", "Forensics", "Herding", "Hiding", "Provocation",
    "Inscription", "Lockpicking", "Magery", "MagicResistance", "Tactics", "Snooping", "Musicianship",
    "Poisoning", "Archery", "SpiritSpeak", "Stealing", "Tailoring", "Taming", "TasteID", "Tinkering",
    "Tracking", "Veterinary", "Swordsmanship", "Macefighting", "Fencing", "Wrestling", "Lumberjacking",
    "Mining", "Meditation", "Stealth", "RemoveTrap", "Necromancy", "Focus", "Chivalry", "Bushido",
    "Ninjitsu", "Spellweaving",
};

constexpr std::string_view kTagKeys[] = {
    "actkey", "agr", "cc_sign", "char_criado", "classe", "idAcct", "light_lvl", "mage_know", "mage_mana",
    "mage_p", "mage_source", "mage_spellid", "mc", "morte_desmaios", "mp", "name", "news_lastseen",
    "obeard", "ohair", "OVERRIDE.Regen_0", "OVERRIDE.Regen_1", "OVERRIDE.Regen_2", "OVERRIDE_STATSUM",
    "pontosdealma", "raca", "rescold", "resenergy", "resfire", "resistance", "respoison",
    "skill_maxIncrease", "skill_maxSkillSumValue", "skill_maxSkillValue", "skill_spam", "skill_ts",
    "combat_move", "quest_stage", "quest_giver", "last_login_ip", "guild_rank", "house_count",
    "murder_decay", "kill_count", "bounty", "title_suffix", "mount_serial", "pet_count", "bank_gold",
    "craft_bonus", "vendor_stock", "spawn_link", "home_region", "faction", "reputation", "hunger_tick",
    "thirst_tick", "poison_level", "curse_flags", "bless_flags", "event_score",
};

constexpr std::string_view kEvents[] = {
    "e_sistema_de_morte", "e_recon", "e_combat", "e_clima", "e_humano", "e_guard_ai", "e_vendor",
    "e_healer", "e_undead", "e_spawn_link", "e_quest_npc", "e_pet_ai",
};

constexpr std::string_view kItemTypes[] = {
    "t_door_locked", "t_door", "t_container", "t_light_lit", "t_light_out", "t_weapon_sword",
    "t_armor", "t_food", "t_reagent", "t_spawn_char", "t_sign_gump", "t_multi", "t_gold", "t_key",
};

constexpr std::string_view kWords[] = {
    "old", "rusty", "shiny", "cursed", "blessed", "fine", "crude", "ancient", "heavy", "light",
    "Love Craft", "Espadachim", "Humano", "Elfo", "crafted by Elfo", "of the north", "of power",
};

struct Vocabulary {
    std::vector<std::string> codes;
    // Code index per 1/65536 of probability; weights fall off like 1/(rank+8),
    // so a handful of codes are very common and most are rare, as in real saves.
    std::vector<uint16_t> table;
    std::vector<uint32_t> slotsPerCode;

    Vocabulary() {
        for (auto code : kBaseItems) codes.emplace_back(code);
        for (auto material : kDecoMaterials)
            for (auto thing : kDecoThings) codes.push_back("i_deco_" + std::string(material) + "_" + std::string(thing));

        const size_t n = codes.size();
        std::vector<double> weight(n);
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += weight[i] = 1.0 / (static_cast<double>(i) + 8.0);

        // Largest-remainder rounding to exactly 65536 slots, each code at least one.
        constexpr uint32_t kSlots = 65536;
        slotsPerCode.assign(n, 1);
        uint32_t used = static_cast<uint32_t>(n);
        std::vector<std::pair<double, size_t>> remainders;
        for (size_t i = 0; i < n; ++i) {
            const double exact = weight[i] / sum * static_cast<double>(kSlots - n);
            const auto whole = static_cast<uint32_t>(exact);
            slotsPerCode[i] += whole;
            used += whole;
            remainders.emplace_back(exact - whole, i);
        }
        std::sort(remainders.begin(), remainders.end(),
                  [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
        for (size_t k = 0; used < kSlots; ++k, ++used) ++slotsPerCode[remainders[k].second];

        table.reserve(kSlots);
        for (size_t i = 0; i < n; ++i) table.insert(table.end(), slotsPerCode[i], static_cast<uint16_t>(i));
    }

    size_t Draw(Rng& rng) const { return table[rng.Next() >> 48]; }
    double Share(size_t index) const { return slotsPerCode[index] / 65536.0; }
};

const Vocabulary& Items() {
    static const Vocabulary vocabulary;
    return vocabulary;
}

// What characters wear, by layer; codes of the item vocabulary, so that the
// list's item codes select worn items too.
struct WearLayer {
    int layer;
    std::initializer_list<std::string_view> codes;
};

const WearLayer kWearLayers[] = {
    {1, {"i_sword_long", "i_sword_broad", "i_katana", "i_axe_battle", "i_mace", "i_hammer_war", "i_spear",
         "i_halberd", "i_bow", "i_crossbow", "i_dagger", "i_staff_quarter"}},
    {2, {"i_shield_kite_wood", "i_shield_buckler", "i_torch", "i_lantern"}},
    {3, {"i_boots", "i_boots_thigh", "i_shoes", "i_sandals"}},
    {4, {"i_pants_short", "i_pants_long"}},
    {5, {"i_shirt"}},
    {6, {"i_helm_plate", "i_hat_wizard", "i_hat_straw"}},
    {7, {"i_gloves_plate"}},
    {10, {"i_gorget_plate"}},
    {11, {"i_hair_short"}},
    {13, {"i_chest_plate"}},
    {16, {"i_beard_long"}},
    {17, {"i_tunic"}},
    {19, {"i_arms_plate"}},
    {20, {"i_cloak"}},
    {22, {"i_robe"}},
    {24, {"i_legs_plate"}},
};

// An item code with its vocabulary index, which says whether the list
// holds it. The backpack and the bank box are no vocabulary codes: adding
// them would move every drawn code's share.
struct Code {
    static constexpr size_t kNoIndex = SIZE_MAX;
    std::string_view text;
    size_t index = kNoIndex;
    bool numbered = false;
};

Code DrawnCode(size_t index) { return {Items().codes[index], index}; }

// Some servers' scripts number their codes (i_deco_000, i_deco_001, ...)
// where others name them, so a list of hundreds of codes that differ only in
// their last digits must cost no more than a short list of named ones.
// These come on top of the vocabulary, whose shares stay as they are.
constexpr int kNumberedCodes = 250;

const std::vector<std::string>& NumberedCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> result;
        for (int i = 0; i < kNumberedCodes; ++i) {
            std::string digits = std::to_string(i);
            digits.insert(0, 3 - digits.size(), '0');
            result.push_back("i_deco_" + digits);
        }
        return result;
    }();
    return codes;
}

Code NumberedCode(uint32_t n) { return {NumberedCodes()[n], Code::kNoIndex, true}; }

Code CodeIndex(std::string_view code) {
    const auto& known = Items().codes;
    const auto found = std::find(known.begin(), known.end(), code);
    if (found == known.end()) throw std::logic_error("no item code " + std::string(code));
    return DrawnCode(static_cast<size_t>(found - known.begin()));
}

// The codes the nested shape places by hand.
struct HandPlacedCodes {
    std::vector<std::vector<Code>> codes;  // per kWearLayers entry
    Code memory, backpack{"i_backpack"}, bankbox{"i_bankbox"};
    std::vector<Code> bags, chests;
};

const HandPlacedCodes& HandPlaced() {
    static const HandPlacedCodes codes = [] {
        HandPlacedCodes result;
        for (const WearLayer& layer : kWearLayers) {
            auto& indices = result.codes.emplace_back();
            for (auto code : layer.codes) indices.push_back(CodeIndex(code));
        }
        result.memory = CodeIndex("i_memory");
        for (auto code : {"i_bag", "i_pouch", "i_box_wood"}) result.bags.push_back(CodeIndex(code));
        for (auto code : {"i_chest_metal", "i_crate", "i_barrel", "i_box_wood"}) result.chests.push_back(CodeIndex(code));
        return result;
    }();
    return codes;
}

struct Town {
    int x, y, facet;
};

// Fixed seed on purpose: list rectangles and world objects must agree on where
// the towns are whatever --seed says.
const std::array<Town, kTowns>& Towns() {
    static const std::array<Town, kTowns> towns = [] {
        std::array<Town, kTowns> result{};
        Rng rng(0x5C0B'7E11ULL);
        for (auto& town : result) {
            town.x = rng.Range(200, kMapWidth - 201);
            town.y = rng.Range(200, kMapHeight - 201);
            const uint32_t f = rng.Below(100);
            town.facet = f < 60 ? 0 : f < 76 ? 1 : 2 + static_cast<int>(rng.Below(kFacets - 2));
        }
        return result;
    }();
    return towns;
}

std::string DisplayName(std::string_view code) {
    if (code.starts_with("i_")) code.remove_prefix(2);
    std::string name(code);
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// ---------------------------------------------------------------------------
// Output. Writing the page cache costs about half as much as generating, so a
// second thread writes one buffer while the next is filled.

class BackgroundWriter {
public:
    explicit BackgroundWriter(std::FILE* file) : file_(file), thread_([this] { Loop(); }) {}
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    ~BackgroundWriter() { Stop(); }

    // Takes the first 'size' bytes of 'buffer' and leaves in its place the
    // buffer written before, or an empty one.
    void Submit(std::vector<char>& buffer, size_t size) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        ThrowIfFailed();
        std::swap(buffer, pending_);
        pendingSize_ = size;
        busy_ = true;
        changed_.notify_all();
    }

    void Finish() {
        Stop();
        ThrowIfFailed();
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return busy_ || stopping_; });
            if (!busy_) return;
            lock.unlock();
            const bool ok = std::fwrite(pending_.data(), 1, pendingSize_, file_) == pendingSize_;
            const int error = errno;
            lock.lock();
            if (!ok && failure_.empty()) failure_ = std::string("write failed: ") + std::strerror(error);
            busy_ = false;
            changed_.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void ThrowIfFailed() const {
        if (!failure_.empty()) throw std::runtime_error(failure_);
    }

    std::FILE* file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> pending_;
    size_t pendingSize_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::string failure_;
    std::thread thread_;  // last: starts once everything above exists
};

// Flushed only between blocks, so that a block that would overshoot the
// requested size can be taken back.
class Sink {
public:
    Sink(std::FILE* file, bool crlf) : writer_(file), eol_(crlf ? "\r\n" : "\n") { Renew(); }

    void Text(std::string_view s) {
        Reserve(s.size());
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }
    void Char(char c) {
        Reserve(1);
        *p_++ = c;
    }
    void Dec(int64_t v) {
        Reserve(24);
        p_ = std::to_chars(p_, end_, v).ptr;
    }
    // The leading zero real saves put before hexadecimal values.
    void Hex(uint64_t v) {
        Reserve(24);
        *p_++ = '0';
        p_ = std::to_chars(p_, end_, v, 16).ptr;
    }
    void Eol() { Text(eol_); }
    void Line(std::string_view s) {
        Text(s);
        Eol();
    }
    void Key(std::string_view key) {
        Text(key);
        Char('=');
    }

    size_t Mark() const { return static_cast<size_t>(p_ - buffer_.data()); }
    void Rollback(size_t mark) { p_ = buffer_.data() + mark; }
    uint64_t Total() const { return flushed_ + Mark(); }
    size_t EolSize() const { return eol_.size(); }

    void FlushIfFull() {
        if (Mark() >= kFlushAt) Flush();
    }
    void Finish() {
        Flush();
        writer_.Finish();
    }

private:
    static constexpr size_t kFlushAt = size_t{8} << 20;
    static constexpr size_t kSlack = size_t{2} << 20;

    void Flush() {
        const size_t n = Mark();
        if (n == 0) return;
        writer_.Submit(buffer_, n);
        flushed_ += n;
        Renew();
    }
    void Renew() {
        if (buffer_.size() < kFlushAt + kSlack) buffer_.resize(kFlushAt + kSlack);
        p_ = buffer_.data();
        end_ = p_ + buffer_.size();
    }
    void Reserve(size_t n) {
        if (static_cast<size_t>(end_ - p_) < n) Grow(n);
    }
    // Only a block larger than the slack gets here.
    void Grow(size_t n) {
        const size_t used = Mark();
        buffer_.resize(std::max(buffer_.size() * 2, used + n));
        p_ = buffer_.data() + used;
        end_ = buffer_.data() + buffer_.size();
    }

    BackgroundWriter writer_;
    std::string_view eol_;
    std::vector<char> buffer_;
    char* p_ = nullptr;
    char* end_ = nullptr;
    uint64_t flushed_ = 0;
};

// ---------------------------------------------------------------------------
// World generation.

struct WorldCounts {
    uint64_t items = 0, characters = 0, sectors = 0, other = 0;
    uint64_t position2 = 0, position3 = 0, position4 = 0;
    uint64_t listed = 0;  // items whose code is in the list written by the same run
    uint64_t held = 0;     // objects with a CONT= line
    uint64_t holders = 0;  // objects that at least one written CONT= names
    uint64_t numbered = 0; // items with a numbered code
    uint64_t Objects() const { return items + characters + sectors + other; }
};

// Nested: characters wear 10 to 30 items and carry a backpack of 5 to 50,
// bags inside hold more, chests on the ground hold items; about half of all
// item blocks are held. Flat: the earlier shape (a bank box and a backpack of
// a few items per character, nothing else held), kept byte for byte so that
// figures taken with it stay comparable. Small: the nested shape with item
// blocks of few lines, about 80 bytes an object where the others have 170 and
// more; real saves hold 54 to 77, and there the work per object, not per
// byte, decides the speed.
enum class Shape { Nested, Flat, Small };

// How often an item block carries each optional line, in percent. The
// nested and flat shapes share one set; the small shape's item is mostly a
// header, a serial and a position or a holder.
struct ItemLines {
    uint32_t id, dispid, name, color, amount, type, quality, hitpoints, more1, more2, morep, link, timer;
    uint32_t attrOnGround, attrHeld, tags;
    int mostTags;
    uint32_t contgrid;
};

constexpr ItemLines kFullItemLines{45, 30, 5, 45, 40, 20, 15, 15, 35, 40, 8, 10, 8, 70, 30, 40, 6, 40};
constexpr ItemLines kFewItemLines{25, 2, 1, 10, 12, 2, 1, 1, 4, 20, 1, 1, 1, 20, 5, 2, 2, 5};

// Where an item block says it is: on the ground (world P=), inside a
// container (CONT= and a P= in the container's own coordinates) or worn
// (CONT= the character, LAYER=, no P=).
struct Placement {
    enum class Kind { Ground, Inside, Worn };
    Kind kind = Kind::Ground;
    uint64_t holder = 0;
    int layer = 0;

    static Placement Ground() { return {}; }
    static Placement Inside(uint64_t holder) { return {Kind::Inside, holder, 0}; }
    static Placement Worn(uint64_t holder, int layer) { return {Kind::Worn, holder, layer}; }
};

class WorldWriter {
public:
    // 'numbered': a sixth of the drawn item codes become numbered ones.
    WorldWriter(Sink& out, uint64_t seed, const std::vector<bool>* listed, Shape shape, bool numbered)
        : out_(out),
          rng_(seed),
          listed_(listed),
          shape_(shape),
          lines_(shape == Shape::Small ? kFewItemLines : kFullItemLines),
          numbered_(numbered) {}

    WorldCounts Write(uint64_t targetBytes) {
        const uint64_t eofBytes = 5 + out_.EolSize();
        const uint64_t budget = targetBytes > eofBytes ? targetBytes - eofBytes : 0;

        Preamble();
        TryBlock(budget, [this] { VarNames(); });
        // Stop once several blocks in a row no longer fit: the file then ends
        // within a small block of the requested size.
        int misses = 0;
        while (misses < 32) {
            if (TryBlock(budget, [this] { shape_ == Shape::Flat ? NextBlock() : NextNestedBlock(); })) {
                misses = 0;
            } else {
                ++misses;
                // What a dropped holder would have held must not follow it
                // in as objects naming a serial the file lacks.
                plan_.clear();
            }
        }
        out_.Line("[EOF]");
        out_.Finish();
        return counts_;
    }

private:
    template <class Emit>
    bool TryBlock(uint64_t budget, Emit emit) {
        const size_t mark = out_.Mark();
        const WorldCounts before = counts_;
        const HolderMarks marksBefore = marks_;
        emit();
        out_.Eol();
        if (out_.Total() > budget) {
            out_.Rollback(mark);
            counts_ = before;
            marks_ = marksBefore;
            return false;
        }
        out_.FlushIfFull();
        return true;
    }

    void Preamble() {
        out_.Line("TITLE=Scrubwell benchmark world");
        out_.Line("VERSION=110");
        out_.Line("PREVBUILD=3473");
        out_.Key("TIMEHIRES");
        out_.Dec(30'000'000 + rng_.Below(10'000'000));
        out_.Eol();
        out_.Key("SAVECOUNT");
        out_.Dec(1 + rng_.Below(900));
        out_.Eol();
        out_.Eol();
    }

    // Real saves carry a few blocks thousands of lines long; the engine must
    // grow its buffers for them without slowing down on the rest.
    void VarNames() {
        out_.Line("[VarNames]");
        const int lines = 3000 + static_cast<int>(rng_.Below(2001));
        for (int i = 0; i < lines; ++i) {
            out_.Text("VAR.");
            out_.Text(kTagKeys[rng_.Below(std::size(kTagKeys))]);
            out_.Char('_');
            out_.Dec(i);
            out_.Char('=');
            if (rng_.Percent(70)) {
                out_.Dec(rng_.Below(100000));
            } else {
                out_.Char('"');
                out_.Text(kWords[rng_.Below(std::size(kWords))]);
                out_.Char('"');
            }
            out_.Eol();
        }
        ++counts_.other;
    }

    // Characters come with the bank box, backpack and backpack contents that
    // follow them, as saves write them.
    void NextBlock() {
        switch (stage_) {
            case Stage::BankBox:
                Holder("i_bankbox", 29, ownerSerial_);
                stage_ = Stage::Backpack;
                return;
            case Stage::Backpack:
                backpackSerial_ = Holder("i_backpack", 21, ownerSerial_);
                marks_.backpackHolds = false;
                stage_ = Stage::Contents;
                return;
            case Stage::Contents:
                if (pendingContents_ > 0) {
                    --pendingContents_;
                    Item(DrawItemCode(), itemSerial_++, Placement::Inside(backpackSerial_));
                    CountHolder(marks_.backpackHolds);
                    return;
                }
                stage_ = Stage::Free;
                break;
            case Stage::Free:
                break;
        }
        const uint32_t r = rng_.Below(1000);
        if (r < 30) {
            const bool player = rng_.Percent(30);
            ownerSerial_ = Character(player);
            marks_.ownerHolds = false;
            if (player) {
                stage_ = Stage::BankBox;
                pendingContents_ = rng_.Range(5, 25);
            } else {
                stage_ = Stage::Backpack;
                pendingContents_ = rng_.Range(0, 6);
            }
        } else if (r < 90) {
            Sector();
        } else {
            Item(DrawItemCode(), itemSerial_++, Placement::Ground());
        }
    }

    // The first held block of a holder makes it one.
    void CountHolder(bool& holds) {
        if (holds) return;
        holds = true;
        ++counts_.holders;
    }

    struct Position {
        int x, y, z, facet;
    };

    Position WorldPosition() {
        Position p{};
        if (rng_.Percent(65)) {
            const Town& town = Towns()[rng_.Below(kTowns)];
            // Sum of two uniforms: dense centre, thinning edge.
            p.x = std::clamp(town.x + rng_.Range(-110, 110) + rng_.Range(-110, 110), 0, kMapWidth - 1);
            p.y = std::clamp(town.y + rng_.Range(-80, 80) + rng_.Range(-80, 80), 0, kMapHeight - 1);
            p.facet = rng_.Percent(85) ? town.facet : static_cast<int>(rng_.Below(kFacets));
        } else {
            p.x = static_cast<int>(rng_.Below(kMapWidth));
            p.y = static_cast<int>(rng_.Below(kMapHeight));
            const uint32_t f = rng_.Below(100);
            p.facet = f < 75 ? 0 : f < 83 ? 1 : 2 + static_cast<int>(rng_.Below(kFacets - 2));
        }
        p.z = rng_.Percent(90) ? static_cast<int>(rng_.Below(30)) : static_cast<int>(rng_.Below(128));
        return p;
    }

    // A facet other than 0 needs the four-piece form; facet 0 is written in
    // all three forms.
    void PositionLine(const Position& p) {
        int pieces = 4;
        if (p.facet == 0) {
            const uint32_t r = rng_.Below(100);
            pieces = r < 45 ? 2 : r < 90 ? 3 : 4;
        }
        out_.Text("P=");
        out_.Dec(p.x);
        out_.Char(',');
        out_.Dec(p.y);
        if (pieces >= 3) {
            out_.Char(',');
            out_.Dec(p.z);
        }
        if (pieces == 4) {
            out_.Char(',');
            out_.Dec(p.facet);
        }
        out_.Eol();
        (pieces == 2 ? counts_.position2 : pieces == 3 ? counts_.position3 : counts_.position4)++;
    }

    void TagLine(std::string_view prefix) {
        out_.Text(prefix);
        out_.Text(kTagKeys[rng_.Below(std::size(kTagKeys))]);
        out_.Char('=');
        const uint32_t r = rng_.Below(100);
        if (r < 55) {
            out_.Dec(rng_.Below(10000));
        } else if (r < 62) {
            out_.Dec(-static_cast<int64_t>(rng_.Below(100)));
        } else if (r < 85) {
            out_.Char('"');
            out_.Text(kWords[rng_.Below(std::size(kWords))]);
            out_.Char('"');
        } else if (r < 93) {
            // Coordinates inside a value must not be taken for a position.
            out_.Char('"');
            out_.Dec(rng_.Below(kMapWidth));
            out_.Char(',');
            out_.Dec(rng_.Below(kMapHeight));
            out_.Char(',');
            out_.Dec(rng_.Below(kFacets));
            out_.Char('"');
        } else {
            out_.Char('"');
            const int n = rng_.Range(8, 24);
            for (int i = 0; i < n; ++i) {
                if (i != 0) out_.Char(',');
                if (rng_.Percent(40))
                    out_.Char('0');
                else
                    out_.Hex(0x40000000ULL + rng_.Below(0x100000));
            }
            out_.Char('"');
        }
        out_.Eol();
    }

    uint64_t Holder(std::string_view code, int layer, uint64_t owner) {
        const uint64_t serial = itemSerial_++;
        out_.Text("[WORLDITEM ");
        out_.Text(code);
        out_.Line("]");
        out_.Text("SERIAL=");
        out_.Hex(serial);
        out_.Eol();
        out_.Line("ATTR=014");
        out_.Text("LAYER=");
        out_.Dec(layer);
        out_.Eol();
        out_.Text("CONT=");
        out_.Hex(owner);
        out_.Eol();
        ++counts_.items;
        ++counts_.held;
        CountHolder(marks_.ownerHolds);
        return serial;
    }

    void Item(Code item, uint64_t serial, const Placement& where) {
        const auto& items = Items();
        const std::string_view code = item.text;
        const bool contained = where.kind != Placement::Kind::Ground;
        out_.Text("[WORLDITEM ");
        out_.Text(code);
        out_.Line("]");
        out_.Text("SERIAL=");
        out_.Hex(serial);
        out_.Eol();
        if (rng_.Percent(lines_.id)) {
            out_.Text("ID=");
            out_.Hex(0x0E00 + rng_.Below(0x3000));
            out_.Eol();
        }
        if (rng_.Percent(lines_.dispid)) {
            out_.Text("DISPID=");
            out_.Text(items.codes[items.Draw(rng_)]);
            out_.Eol();
        }
        if (rng_.Percent(lines_.name)) {
            out_.Text("NAME=");
            out_.Text(DisplayName(code));
            out_.Text(" ");
            out_.Line(kWords[rng_.Below(std::size(kWords))]);
        }
        if (rng_.Percent(lines_.color)) {
            out_.Text("COLOR=");
            out_.Hex(rng_.Below(0x1000));
            out_.Eol();
        }
        if (rng_.Percent(lines_.amount)) {
            out_.Text("AMOUNT=");
            out_.Dec(1 + rng_.Below(rng_.Percent(80) ? 50 : 5000));
            out_.Eol();
        }
        if (rng_.Percent(lines_.type)) {
            out_.Text("TYPE=");
            out_.Line(kItemTypes[rng_.Below(std::size(kItemTypes))]);
        }
        if (rng_.Percent(lines_.quality)) Stat("QUALITY", rng_.Below(200));
        if (rng_.Percent(lines_.hitpoints)) {
            const int most = rng_.Range(20, 120);
            Stat("HITPOINTS", rng_.Range(1, most));
            Stat("HITSMAX", most);
        }
        if (rng_.Percent(lines_.more1)) {
            out_.Text("MORE1=");
            out_.Hex(rng_.Next() >> 36);
            out_.Eol();
            if (rng_.Percent(lines_.more2)) {
                out_.Text("MORE2=");
                out_.Hex(rng_.Below(0x10000));
                out_.Eol();
            }
        }
        if (rng_.Percent(lines_.morep)) {
            // Key starts with a P but is no position line.
            out_.Text("MOREP=");
            out_.Dec(rng_.Below(kMapWidth));
            out_.Char(',');
            out_.Dec(rng_.Below(kMapHeight));
            out_.Char(',');
            out_.Dec(rng_.Below(kFacets));
            out_.Eol();
        }
        if (rng_.Percent(lines_.link)) {
            out_.Text("LINK=");
            out_.Hex(0x40000000ULL + rng_.Below(0x1000000));
            out_.Eol();
        }
        if (rng_.Percent(lines_.timer)) {
            out_.Text("TIMER=");
            out_.Dec(rng_.Below(100000));
            out_.Eol();
        }
        if (rng_.Percent(contained ? lines_.attrHeld : lines_.attrOnGround)) out_.Line("ATTR=010");
        const bool positionLast = rng_.Percent(75);
        if (contained) {
            out_.Text("CONT=");
            out_.Hex(where.holder);
            out_.Eol();
            ++counts_.held;
        }
        const bool worn = where.kind == Placement::Kind::Worn;
        if (worn) Stat("LAYER", where.layer);
        if (!positionLast && !worn) ItemPosition(contained);
        const int tags = rng_.Percent(lines_.tags) ? rng_.Range(1, lines_.mostTags) : 0;
        for (int i = 0; i < tags; ++i) TagLine("TAG.");
        if (positionLast && !worn) ItemPosition(contained);
        if (contained && !worn && rng_.Percent(lines_.contgrid)) {
            out_.Text("CONTGRID=");
            out_.Dec(rng_.Below(20));
            out_.Eol();
        }
        ++counts_.items;
        if (listed_ != nullptr && item.index != Code::kNoIndex && (*listed_)[item.index]) ++counts_.listed;
        if (item.numbered) ++counts_.numbered;
    }

    // Contents sit at container-local coordinates, always two pieces.
    void ItemPosition(bool contained) {
        if (!contained) {
            PositionLine(WorldPosition());
            return;
        }
        out_.Text("P=");
        out_.Dec(rng_.Range(20, 180));
        out_.Char(',');
        out_.Dec(rng_.Range(20, 160));
        out_.Eol();
        ++counts_.position2;
    }

    void Stat(std::string_view key, int64_t value) {
        out_.Key(key);
        out_.Dec(value);
        out_.Eol();
    }

    uint64_t Character(bool player) {
        const uint64_t serial = charSerial_++;
        // The small shape's characters are short too, or their bytes alone
        // would come to a tenth of the file's.
        const int total = shape_ == Shape::Small ? rng_.Range(30, 60) : rng_.Range(50, 200);  // lines below the header

        out_.Text("[WORLDCHAR ");
        out_.Text(player ? (rng_.Percent(50) ? "c_man" : "c_woman") : kCharCodes[rng_.Below(std::size(kCharCodes))]);
        out_.Line("]");
        out_.Text("CREATE=");
        out_.Hex(rng_.Below(0x1000000));
        out_.Eol();
        out_.Text("SERIAL=");
        out_.Hex(serial);
        out_.Eol();
        out_.Text("NAME=");
        out_.Line(kNames[rng_.Below(std::size(kNames))]);

        const int events = rng_.Range(1, 7);
        const int skills = std::min(rng_.Range(5, 40), std::max(0, total - 30 - events));
        const int fixed = 3 + events + 3 + 22 + skills;
        const int tags = std::max(0, total - fixed);

        for (int i = 0; i < tags; ++i) TagLine("TAG.");
        for (int i = 0; i < events; ++i) {
            out_.Text("EVENTS=");
            out_.Line(kEvents[rng_.Below(std::size(kEvents))]);
        }
        if (player) {
            out_.Text("ACCOUNT=");
            out_.Text(kNames[rng_.Below(std::size(kNames))]);
            out_.Dec(rng_.Below(1000));
            out_.Eol();
            Stat("LASTDISCONNECTED", rng_.Below(40'000'000));
            Stat("SPEECHCOLOR", rng_.Below(1000));
        } else {
            Stat("NPC", rng_.Range(1, 12));
            Stat("ACTPRI", rng_.Below(200));
            Stat("HOMEDIST", rng_.Range(5, 30));
        }
        const Position at = WorldPosition();
        PositionLine(at);
        Stat("DIR", rng_.Below(8));
        out_.Text("OSKIN=");
        out_.Hex(0x83EA + rng_.Below(0x40));
        out_.Eol();
        out_.Text("FLAGS=");
        out_.Hex(0x20000000ULL + rng_.Below(0x10000));
        out_.Eol();
        out_.Text("ACTION=");
        out_.Hex(rng_.Below(0x100));
        out_.Eol();
        // HOME and ACTP hold coordinates too, under keys that are not P.
        out_.Text("HOME=");
        out_.Dec(at.x);
        out_.Char(',');
        out_.Dec(at.y);
        out_.Char(',');
        out_.Dec(at.z);
        out_.Eol();
        out_.Text("ACTP=");
        out_.Dec(std::min(at.x + 1, kMapWidth - 1));
        out_.Char(',');
        out_.Dec(at.y);
        out_.Char(',');
        out_.Dec(at.z);
        out_.Eol();
        Stat("OKARMA", rng_.Range(-10000, 10000));
        Stat("OFAME", rng_.Below(10000));
        const int food = rng_.Range(0, 100);
        Stat("OFOOD", food);
        Stat("FOOD", food);
        const int str = rng_.Range(10, 200), intel = rng_.Range(10, 200), dex = rng_.Range(10, 200);
        Stat("OSTR", str);
        Stat("OINT", intel);
        Stat("ODEX", dex);
        Stat("MAXHITS", str);
        Stat("HITS", rng_.Range(1, str));
        Stat("STAM", rng_.Range(1, dex));
        Stat("MANA", rng_.Range(0, intel));
        Stat("DAM", rng_.Range(1, 20));
        out_.Line(player ? "OBODY=c_man" : "OBODY=c_zombie");
        Stat("RESFIRE", rng_.Below(80));
        Stat("RESCOLD", rng_.Below(80));

        // Distinct skills: a random window of the fixed list.
        const int first = static_cast<int>(rng_.Below(std::size(kSkills)));
        for (int i = 0; i < skills; ++i) {
            Stat(kSkills[(static_cast<size_t>(first) + static_cast<size_t>(i)) % std::size(kSkills)],
                 rng_.Below(1201));
        }
        ++counts_.characters;
        return serial;
    }

    // Sectors cycle through the map grid and the facets in order, like a save.
    void Sector() {
        constexpr int columns = kMapWidth / kSectorSize;
        constexpr int rows = kMapHeight / kSectorSize;
        const int cell = sectorIndex_ % (columns * rows);
        const int facet = (sectorIndex_ / (columns * rows)) % kFacets;
        ++sectorIndex_;
        out_.Text("[SECTOR ");
        out_.Dec((cell % columns) * kSectorSize);
        out_.Char(',');
        out_.Dec((cell / columns) * kSectorSize);
        out_.Text(",0");
        if (facet != 0 || rng_.Percent(50)) {
            out_.Char(',');
            out_.Dec(facet);
        }
        out_.Line("]");
        Stat("RAINCHANCE", rng_.Percent(80) ? 0 : rng_.Below(100));
        Stat("COLDCHANCE", rng_.Percent(80) ? 0 : rng_.Below(100));
        if (rng_.Percent(10)) Stat("LIGHT", rng_.Below(30));
        ++counts_.sectors;
    }

    // -----------------------------------------------------------------------
    // The nested shape. A group (a character and its belongings, a chest and
    // its contents) is planned when its first block is written; the planned
    // blocks then come one per call, holders before what they hold, as a
    // server writes them.

    struct PlannedItem {
        Code code;
        uint64_t serial;
        Placement where;
        bool firstOfHolder;  // counts the holder once this block is written
    };

    // Per 1000 free draws. Tuned so that about half of all item blocks are held.
    static constexpr uint32_t kCharactersPerMille = 7;
    static constexpr uint32_t kChestsPerMille = 12;
    static constexpr uint32_t kSectorsPerMille = 60;

    void NextNestedBlock() {
        if (!plan_.empty()) {
            const PlannedItem next = plan_.front();
            plan_.pop_front();
            Item(next.code, next.serial, next.where);
            if (next.firstOfHolder) ++counts_.holders;
            return;
        }
        const uint32_t r = rng_.Below(1000);
        if (r < kCharactersPerMille) {
            const bool player = rng_.Percent(30);
            PlanBelongings(Character(player), player);
        } else if (r < kCharactersPerMille + kChestsPerMille) {
            const uint64_t serial = itemSerial_++;
            Item(ChestCode(), serial, Placement::Ground());
            PlanContents(serial, rng_.Range(3, 30), 1);
        } else if (r < kCharactersPerMille + kChestsPerMille + kSectorsPerMille) {
            Sector();
        } else {
            Item(DrawItemCode(), itemSerial_++, Placement::Ground());
        }
    }

    void Plan(Code code, uint64_t serial, const Placement& where, bool firstOfHolder) {
        plan_.push_back({code, serial, where, firstOfHolder});
    }

    // 10 to 30 worn items on distinct layers (the rest are memories on layer
    // 30, as servers keep them), a bank box for players, and the backpack at
    // a random place among them with its contents right behind it.
    void PlanBelongings(uint64_t owner, bool player) {
        const auto& wearables = HandPlaced();
        std::array<size_t, std::size(kWearLayers)> order{};
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[rng_.Below(static_cast<uint32_t>(i + 1))]);

        const int worn = rng_.Range(10, 30);
        const int backpackAt = rng_.Range(0, worn);
        bool first = true;
        for (int i = 0; i <= worn; ++i) {
            if (i == backpackAt) {
                const uint64_t backpack = itemSerial_++;
                Plan(HandPlaced().backpack, backpack, Placement::Worn(owner, 21), first);
                first = false;
                PlanContents(backpack, rng_.Range(5, 50), 1);
            }
            if (i == worn) break;
            const uint64_t serial = itemSerial_++;
            if (player && i == 0) {
                Plan(wearables.bankbox, serial, Placement::Worn(owner, 29), first);
                PlanContents(serial, rng_.Range(0, 20), 1);
            } else if (static_cast<size_t>(i) < order.size()) {
                const WearLayer& layer = kWearLayers[order[static_cast<size_t>(i)]];
                const auto& codes = wearables.codes[order[static_cast<size_t>(i)]];
                Plan(codes[rng_.Below(static_cast<uint32_t>(codes.size()))], serial, Placement::Worn(owner, layer.layer), first);
            } else {
                Plan(wearables.memory, serial, Placement::Worn(owner, 30), first);
            }
            first = false;
        }
    }

    // Depth 1 is directly inside a backpack, bank box or chest; bags nest
    // two deep below that.
    void PlanContents(uint64_t holder, int count, int depth) {
        for (int i = 0; i < count; ++i) {
            const uint64_t serial = itemSerial_++;
            if (depth <= 2 && rng_.Percent(depth == 1 ? 10 : 5)) {
                Plan(BagCode(), serial, Placement::Inside(holder), i == 0);
                PlanContents(serial, rng_.Range(2, 15), depth + 1);
            } else {
                Plan(DrawItemCode(), serial, Placement::Inside(holder), i == 0);
            }
        }
    }

    // The numbered codes are drawn evenly: they stand for the many codes of
    // equal weight such scripts add at once.
    Code DrawItemCode() {
        const Code code = DrawnCode(Items().Draw(rng_));
        if (numbered_ && rng_.Below(6) == 0) return NumberedCode(rng_.Below(kNumberedCodes));
        return code;
    }

    Code BagCode() {
        const auto& bags = HandPlaced().bags;
        return bags[rng_.Below(static_cast<uint32_t>(bags.size()))];
    }
    Code ChestCode() {
        const auto& chests = HandPlaced().chests;
        return chests[rng_.Below(static_cast<uint32_t>(chests.size()))];
    }

    enum class Stage { Free, BankBox, Backpack, Contents };

    // Whether the flat shape's current character and backpack hold anything
    // yet; rolled back with the counts when a block does not fit.
    struct HolderMarks {
        bool ownerHolds = true;
        bool backpackHolds = true;
    };

    Sink& out_;
    Rng rng_;
    const std::vector<bool>* listed_;
    Shape shape_;
    const ItemLines& lines_;
    bool numbered_;
    WorldCounts counts_;
    HolderMarks marks_;
    std::deque<PlannedItem> plan_;
    Stage stage_ = Stage::Free;
    int pendingContents_ = 0;
    uint64_t itemSerial_ = 0x40000001ULL;
    uint64_t charSerial_ = 0x1;
    uint64_t ownerSerial_ = 0;
    uint64_t backpackSerial_ = 0;
    int sectorIndex_ = 0;
};

// ---------------------------------------------------------------------------
// List files.

struct ListChoice {
    std::vector<size_t> codes;
    double share = 0;  // of drawn items
};

// Every stride-th code from the offset whose combined share comes closest to
// the target: spreads the picks over common and rare codes alike.
ListChoice ChooseItems(int count, double target) {
    const auto& items = Items();
    ListChoice best;
    if (count <= 0) return best;
    const size_t n = items.codes.size();
    const size_t stride = std::max<size_t>(1, n / static_cast<size_t>(count));
    for (size_t offset = 0; offset < stride; ++offset) {
        ListChoice choice;
        for (size_t i = offset; choice.codes.size() < static_cast<size_t>(count) && i < n; i += stride) {
            choice.codes.push_back(i);
            choice.share += items.Share(i);
        }
        // Fill from the rarest codes not yet taken when the stride runs out.
        for (size_t i = n; choice.codes.size() < static_cast<size_t>(count) && i-- > 0;) {
            if (std::find(choice.codes.begin(), choice.codes.end(), i) == choice.codes.end()) {
                choice.codes.push_back(i);
                choice.share += items.Share(i);
            }
        }
        if (best.codes.empty() || std::abs(choice.share - target) < std::abs(best.share - target)) best = choice;
    }
    return best;
}

struct Rect {
    std::string name;
    int x1, x2, y1, y2;
};

// Half the rectangles sit on towns, those of facet 1 first: the benchmark
// combines the rectangles with facet 1, and a combination that selects
// nothing would time only the reading.
std::vector<Rect> ChooseRectangles(int count, Rng& rng) {
    std::vector<int> townOrder;
    for (int pass = 0; pass < 2; ++pass)
        for (int t = 0; t < kTowns; ++t)
            if ((Towns()[static_cast<size_t>(t)].facet == 1) == (pass == 0)) townOrder.push_back(t);

    std::vector<Rect> result;
    for (int i = 0; i < count; ++i) {
        Rect r;
        int cx, cy, halfW, halfH;
        if (i % 2 == 0) {
            const int t = townOrder[static_cast<size_t>(i / 2 % kTowns)];
            const Town& town = Towns()[static_cast<size_t>(t)];
            cx = town.x + rng.Range(-60, 60);
            cy = town.y + rng.Range(-60, 60);
            halfW = rng.Range(60, 260);
            halfH = rng.Range(50, 200);
            static constexpr std::string_view kParts[] = {"market", "docks", "graveyard", "castle", "outskirts"};
            r.name = std::string(kTownNames[static_cast<size_t>(t)]) + " " + std::string(kParts[rng.Below(std::size(kParts))]);
        } else {
            cx = static_cast<int>(rng.Below(kMapWidth));
            cy = static_cast<int>(rng.Below(kMapHeight));
            halfW = rng.Range(20, 400);
            halfH = rng.Range(20, 300);
            r.name = "Wilderness " + std::to_string(i / 2 + 1);
        }
        r.x1 = std::clamp(cx - halfW, 0, kMapWidth - 1);
        r.x2 = std::clamp(cx + halfW, 0, kMapWidth - 1);
        r.y1 = std::clamp(cy - halfH, 0, kMapHeight - 1);
        r.y2 = std::clamp(cy + halfH, 0, kMapHeight - 1);
        result.push_back(std::move(r));
    }
    return result;
}

void WriteList(const std::string& path, const std::vector<std::string_view>& codes, const std::vector<Rect>& rects) {
    std::string text;
    auto line = [&text](std::string_view s) {
        text += s;
        text += "\r\n";
    };
    line("<ITEMS>");
    for (std::string_view code : codes) {
        line(DisplayName(code));
        line(code);
    }
    line("</ITEMS>");
    line("<RECTANGLES>");
    for (const Rect& r : rects) {
        line(r.name);
        line(std::to_string(r.x1));
        line(std::to_string(r.x2));
        line(std::to_string(r.y1));
        line(std::to_string(r.y2));
    }
    line("</RECTANGLES>");

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

// ---------------------------------------------------------------------------
// Command line.

constexpr std::string_view kUsage =
    "usage: scrubwell-worldgen --size=BYTES --output=FILE [--line-end=crlf|lf] [--seed=N]\n"
    "                          [--shape=nested|flat|small] [--codes=named|numbered]\n"
    "       scrubwell-worldgen --list=FILE [--items=50] [--rectangles=20] [--seed=N]\n"
    "                          [--numbered-list=FILE]\n"
    "  Both forms can be combined in one call; the world summary then tells how\n"
    "  many items carry a code of the list.\n"
    "  BYTES takes a K, M, G or T suffix (powers of 1024), e.g. 100M or 1G.\n"
    "  Line ends default to crlf; the list file always uses CR LF.\n"
    "  --shape=nested (the default): characters with 10 to 30 worn items and a\n"
    "  backpack of 5 to 50 (bags inside holding more), chests on the ground with\n"
    "  contents, about half of all item blocks held (CONT=). --shape=flat: the\n"
    "  earlier shape, a bank box and a backpack of a few items per character.\n"
    "  --shape=small: nested, but items of few lines, about 80 bytes an object\n"
    "  (nested about 170, flat about 225; bytes over [WORLD headers).\n"
    "  --codes=numbered: a sixth of the drawn item codes are i_deco_000 to\n"
    "  i_deco_249 instead; --numbered-list writes a list of those 250 codes with\n"
    "  the rectangles --list has for the same seed. The --list of 50 codes then\n"
    "  selects about as many objects as the numbered one.\n";

[[noreturn]] void UsageError(const std::string& message) {
    std::fprintf(stderr, "scrubwell-worldgen: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()),
                 kUsage.data());
    std::exit(2);
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<uint64_t> ParseSize(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    const auto number = ParseUnsigned(text.substr(0, digits));
    if (!number) return std::nullopt;
    std::string suffix(text.substr(digits));
    for (auto& c : suffix) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (suffix.ends_with("IB"))
        suffix.resize(suffix.size() - 2);
    else if (suffix.size() > 1 && suffix.ends_with("B"))
        suffix.resize(suffix.size() - 1);
    int shift = 0;
    if (suffix.empty() || suffix == "B")
        shift = 0;
    else if (suffix == "K")
        shift = 10;
    else if (suffix == "M")
        shift = 20;
    else if (suffix == "G")
        shift = 30;
    else if (suffix == "T")
        shift = 40;
    else
        return std::nullopt;
    if (*number > (UINT64_MAX >> shift)) return std::nullopt;
    return *number << shift;
}

struct Options {
    std::optional<uint64_t> size;
    std::string output;
    bool crlf = true;
    Shape shape = Shape::Nested;
    bool numbered = false;
    uint64_t seed = 1;
    std::string list;
    std::string numberedList;
    int items = 50;
    int rectangles = 20;
};

int ParseCount(std::string_view name, std::string_view value, int max) {
    const auto n = ParseUnsigned(value);
    if (!n || *n > static_cast<uint64_t>(max))
        UsageError(std::string(name) + " must be a whole number from 0 to " + std::to_string(max));
    return static_cast<int>(*n);
}

Options ParseArguments(int argc, char** argv) {
    Options options;
    bool itemsGiven = false, rectanglesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            std::exit(0);
        }
        const size_t eq = arg.find('=');
        if (!arg.starts_with("--") || eq == std::string_view::npos) UsageError("unknown argument '" + std::string(arg) + "'");
        const std::string_view name = arg.substr(0, eq);
        const std::string_view value = arg.substr(eq + 1);
        if (name == "--size") {
            options.size = ParseSize(value);
            if (!options.size) UsageError("--size needs a number with an optional K, M, G or T suffix");
        } else if (name == "--output") {
            options.output = value;
        } else if (name == "--line-end") {
            if (value == "crlf")
                options.crlf = true;
            else if (value == "lf")
                options.crlf = false;
            else
                UsageError("--line-end must be crlf or lf");
        } else if (name == "--shape") {
            if (value == "nested")
                options.shape = Shape::Nested;
            else if (value == "flat")
                options.shape = Shape::Flat;
            else if (value == "small")
                options.shape = Shape::Small;
            else
                UsageError("--shape must be nested, flat or small");
        } else if (name == "--codes") {
            if (value == "named")
                options.numbered = false;
            else if (value == "numbered")
                options.numbered = true;
            else
                UsageError("--codes must be named or numbered");
        } else if (name == "--seed") {
            const auto seed = ParseUnsigned(value);
            if (!seed) UsageError("--seed must be a whole number");
            options.seed = *seed;
        } else if (name == "--list") {
            options.list = value;
        } else if (name == "--numbered-list") {
            options.numberedList = value;
        } else if (name == "--items") {
            options.items = ParseCount(name, value,
                                       std::min(kMaxListEntries, static_cast<int>(Items().codes.size())));
            itemsGiven = true;
        } else if (name == "--rectangles") {
            options.rectangles = ParseCount(name, value, kMaxListEntries);
            rectanglesGiven = true;
        } else {
            UsageError("unknown option '" + std::string(name) + "'");
        }
    }
    if (options.output.empty() && options.list.empty() && options.numberedList.empty())
        UsageError("give --output, --list, --numbered-list or several of them");
    if (!options.output.empty() && !options.size) UsageError("--output needs --size");
    if (options.output.empty() && options.size) UsageError("--size needs --output");
    if (options.list.empty() && itemsGiven) UsageError("--items needs --list");
    if (options.list.empty() && options.numberedList.empty() && rectanglesGiven)
        UsageError("--rectangles needs --list or --numbered-list");
    return options;
}

// Both lists of one seed share their rectangles, so that the cases with
// rectangles differ in the item codes alone.
std::vector<Rect> ListRectangles(const Options& options) {
    Rng rng(options.seed ^ 0x4C15'7F11'E5ULL);
    return ChooseRectangles(options.rectangles, rng);
}

double Percent(uint64_t part, uint64_t whole) { return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole); }

int Run(int argc, char** argv) {
    const Options options = ParseArguments(argc, argv);

    std::vector<bool> listed;
    if (!options.list.empty()) {
        // 1/6 of drawn items is about 15% of all objects once characters,
        // their holders and sectors are counted in.
        const ListChoice items = ChooseItems(options.items, 1.0 / 6.0);
        std::vector<std::string_view> codes;
        for (size_t index : items.codes) codes.push_back(Items().codes[index]);
        const std::vector<Rect> rects = ListRectangles(options);
        WriteList(options.list, codes, rects);
        listed.assign(Items().codes.size(), false);
        for (size_t index : items.codes) listed[index] = true;
        std::printf("wrote %s: %zu item codes (%.1f%% of drawn items), %zu rectangles\n", options.list.c_str(),
                    items.codes.size(), 100.0 * items.share, rects.size());
    }

    if (!options.numberedList.empty()) {
        const std::vector<std::string_view> codes(NumberedCodes().begin(), NumberedCodes().end());
        const std::vector<Rect> rects = ListRectangles(options);
        WriteList(options.numberedList, codes, rects);
        std::printf("wrote %s: %zu numbered item codes, %zu rectangles\n", options.numberedList.c_str(), codes.size(),
                    rects.size());
    }

    if (!options.output.empty()) {
        const auto start = std::chrono::steady_clock::now();
        std::FILE* file = std::fopen(options.output.c_str(), "wb");
        if (file == nullptr) throw std::runtime_error("cannot create " + options.output + ": " + std::strerror(errno));
        std::setvbuf(file, nullptr, _IONBF, 0);  // the sink already writes in large pieces
        WorldCounts counts;
        uint64_t written = 0;
        try {
            // The sink's writer thread is joined when it goes out of scope,
            // before the file is closed on either path.
            Sink sink(file, options.crlf);
            WorldWriter writer(sink, options.seed, listed.empty() ? nullptr : &listed, options.shape, options.numbered);
            counts = writer.Write(*options.size);
            written = sink.Total();
        } catch (...) {
            std::fclose(file);
            throw;
        }
        if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + options.output + ": " + std::strerror(errno));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        const uint64_t objects = counts.Objects();
        const uint64_t positions = counts.position2 + counts.position3 + counts.position4;
        std::printf("wrote %s: %llu bytes in %.2f s, %llu objects (items %.1f%%, characters %.1f%%, sectors %.1f%%)\n",
                    options.output.c_str(), static_cast<unsigned long long>(written), seconds,
                    static_cast<unsigned long long>(objects), Percent(counts.items, objects),
                    Percent(counts.characters, objects), Percent(counts.sectors, objects));
        // Over the [WORLDITEM and [WORLDCHAR headers, as one counts them in a
        // real save with grep -c; sectors and the rest add their bytes only.
        const uint64_t worldBlocks = counts.items + counts.characters;
        std::printf("  %.1f bytes per [WORLD block\n",
                    worldBlocks == 0 ? 0.0 : static_cast<double>(written) / static_cast<double>(worldBlocks));
        std::printf("  position lines: %.1f%% two pieces, %.1f%% three, %.1f%% four\n",
                    Percent(counts.position2, positions), Percent(counts.position3, positions),
                    Percent(counts.position4, positions));
        // bench.sh reads this line for the memory allowance.
        std::printf("  contents: %llu objects with CONT=, %llu holders (%.1f%% of item blocks held)\n",
                    static_cast<unsigned long long>(counts.held), static_cast<unsigned long long>(counts.holders),
                    Percent(counts.held, counts.items));
        if (!listed.empty())
            std::printf("  objects with a listed item code: %llu (%.1f%% of objects)\n",
                        static_cast<unsigned long long>(counts.listed), Percent(counts.listed, objects));
        if (options.numbered)
            std::printf("  objects with a numbered item code: %llu (%.1f%% of objects)\n",
                        static_cast<unsigned long long>(counts.numbered), Percent(counts.numbered, objects));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scrubwell-worldgen: %s\n", e.what());
        return 1;
    }
}
