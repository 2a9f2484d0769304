// Packaged resources: folder loading order and kinds, sprite sizes from SVG and PNG
// headers, WAV and Ogg Vorbis lengths, materials, and paths that try to leave the assets folder.
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>
#include "platform/core/object.h"
#include "platform/data/resources.h"
#include "support/temp_dir.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

// Checks a resource store with static entry points, both against a fixture folder and against
// files the tests write themselves. The fixture class puts the root on the fixture folder and
// empties the store before each test; a test that needs its own files fills a temporary folder and
// moves the root there before loading from it. Small builders assemble WAV and Ogg files field by
// field, so expected lengths and error offsets follow from the layout. Tables of cases then expect
// either a loaded asset or a DataError with a file, a place and a message; an asset that does not
// exist is null instead.
const fs::path kAssets = fs::path(SLINGFALL_TEST_FIXTURES) / "data" / "assets";

// A component with a single number, so a test can tell which file a template was built from even
// when two templates share a name.
class CatalogueMark : public Component {
    SF_COMPONENT(CatalogueMark, Component)
public:
    int value = 0;
};
// The string is the key used in template JSON: {"type": "CatalogueMark", "value": 5} ends up as
// value == 5. Renaming it here means changing the JSON written by the tests below as well.
SF_DEFINE_COMPONENT(CatalogueMark) { type.Field("value", &CatalogueMark::value); }

class ResourcesTest : public ::testing::Test {
protected:
    // The root is put back here because many tests move it to a temporary folder and do not
    // restore it. Clearing as well keeps assets loaded by an earlier test from answering for the
    // same path.
    void SetUp() override {
        Resources::SetRoot(kAssets);
        Resources::Clear();
    }
    void TearDown() override { Resources::Clear(); }
};

// An assets folder made by the test, for files that are easier to state as bytes.
class TempAssets {
public:
    // _dir is initialised from _temp, and members are built in declaration order, so _temp must
    // stay declared first. The assets folder is made at once, so Root() exists even before the
    // first Write.
    TempAssets() : _temp("slingfall-res"), _dir(_temp.Path()) { fs::create_directories(_dir / "assets"); }
    fs::path Root() const { return _dir / "assets"; }
    fs::path Dir() const { return _dir; }
    // The path is relative to Dir(), not Root(): resources need the "assets/" prefix, and without
    // it a file lands beside the assets folder, which the link test uses for its "outside" files.
    void Write(const std::string& rel, const std::string& bytes) const {
        fs::path p = _dir / rel;
        fs::create_directories(p.parent_path());
        // Binary mode keeps the bytes as given, so offsets in the expected errors hold. The stream
        // is a temporary that closes at the end of this statement, so the file is complete before
        // a load can follow.
        std::ofstream(p, std::ios::binary) << bytes;
    }

private:
    support::TempDir _temp;
    fs::path _dir;
};

// Each case's bytes at assets/ + its file, and the resources read from there.
template <class Case, size_t N>
void Serve(const TempAssets& tmp, const Case (&cases)[N]) {
    // Works for any case type with file and bytes members; the array reference lets the compiler
    // deduce both the type and the count. All files are written before the first load, so the
    // cases share one folder tree.
    for (const Case& c : cases) tmp.Write(std::string("assets/") + c.file, c.bytes);
    Resources::SetRoot(tmp.Root());
}
// The resource path of a file: the file without its extension.
std::string PathOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// Low byte first: 0x1234 becomes 34 12. The braces pick the string constructor that takes a list
// of characters, so a zero byte is kept as content.
std::string Le16(uint16_t v) { return {char(v & 0xff), char(v >> 8)}; }
// Low half first, each half through Le16: 44100 is 0xAC44 and becomes 44 AC 00 00.
std::string Le32(uint32_t v) { return Le16(uint16_t(v & 0xffff)) + Le16(uint16_t(v >> 16)); }
// The size field counts the body without the pad byte, while the next chunk starts after it.
// Chunk("LIST", "abc") states size 3 but takes 8 + 3 + 1 = 12 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
    return id + Le32(uint32_t(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
// Builds a 24-byte chunk: 8 bytes of id and size, then 16 of fields. The block size is derived,
// not passed: 2 channels of 16 bits give 4 bytes, and at 44100 Hz a byte rate of 176400. Zero bits
// or zero channels give a zero block, which the broken-header cases rely on.
std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t block = uint16_t(channels * bits / 8);
    return Chunk("fmt ", Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits));
}
// The RIFF size counts what follows it, so the 4 bytes of "WAVE" are added to the chunks. The
// first chunk always starts at byte 12.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// An Ogg page holding one packet (under 255 bytes). The reader takes no checksum.
std::string OggPage(int64_t granule, uint32_t serial, uint32_t sequence, const std::string& packet) {
    // The granule position as 8 bytes, low byte first. The cast to unsigned makes -1 come out as
    // eight FF bytes, the mark for a page on which no packet ends.
    std::string g;
    for (int i = 0; i < 8; ++i) g.push_back(char((uint64_t(granule) >> (8 * i)) & 0xff));
    // The fields before the packet add up to 28 bytes: magic 4, version 1, flags 1, granule 8,
    // serial 4, sequence 4, checksum 4, segment count 1 and one segment length. The flag value 2
    // marks the first page of a stream. A single length byte below 255 ends the packet, hence the
    // limit on its size.
    return "OggS" + std::string(1, '\0') + std::string(1, sequence == 0 ? '\x02' : '\0') + g + Le32(serial) +
           Le32(sequence) + Le32(0) + std::string(1, '\x01') + std::string(1, char(packet.size())) + packet;
}
// The Vorbis identification packet: type 1, "vorbis", version 0, channels, rate, ...
std::string VorbisId(uint8_t channels, uint32_t rate) {
    // 30 bytes in all: 7 of type and name, 4 of version, the channel count at offset 11, the rate
    // at 12, three bitrates left at zero, and 2 closing bytes. Behind a 28-byte page header the
    // channels sit at byte 39 of the file and the rate at 40.
    return "\x01vorbis" + Le32(0) + std::string(1, char(channels)) + Le32(rate) + Le32(0) + Le32(0) + Le32(0) + "\xb8\x01";
}

TEST_F(ResourcesTest, LoadAllGivesTheFolderFilesInNameOrderWithTheirKinds) {
    // The name of a template comes from its object and the path from its file, which is how two
    // files can both be "Twin". Upper case sorts before lower case in byte order, so B_upper
    // precedes a_first.
    const std::vector<Asset> all = Resources::LoadAll("Catalogue");
    struct Expected {
        const char* name;
        const char* path;
        AssetKind kind;
    };
    // Byte order of the file names; sidecars, sub-folders and other files are left out.
    const Expected expected[] = {
        {"B_upper", "Catalogue/B_upper", AssetKind::Template},
        {"Twin", "Catalogue/a_first", AssetKind::Template},
        {"Twin", "Catalogue/b_second", AssetKind::Template},
        {"c_picture", "Catalogue/c_picture", AssetKind::Sprite},  // .png
        {"c_picture", "Catalogue/c_picture", AssetKind::Sprite},  // .svg
        {"d_sound", "Catalogue/d_sound", AssetKind::AudioClip},
        {"e_material", "Catalogue/e_material", AssetKind::PhysicsMaterial},
    };
    // Fatal on purpose: the loop and the fixed indices below would read past the end of a shorter
    // list.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].name, expected[i].name);
        EXPECT_EQ(all[i].path, expected[i].path);
        EXPECT_EQ(all[i].kind, expected[i].kind);
    }
    // c_picture exists as .png and .svg, and both are listed under the same name and path. Only
    // the order, "png" before "svg", tells index 3 from index 4.
    EXPECT_FALSE(all[3].sprite->vector);
    EXPECT_EQ(all[3].sprite->width, 5);
    EXPECT_TRUE(all[4].sprite->vector);
    EXPECT_FLOAT_EQ(all[4].sprite->ppu, 32);  // its sidecar
    EXPECT_DOUBLE_EQ(all[5].clip->length, 0.25);
    EXPECT_FLOAT_EQ(all[6].material->friction, 0.6f);
    EXPECT_FLOAT_EQ(all[6].material->bounciness, 0);

    // A dictionary filled in that order keeps the later of two same-named templates.
    std::map<std::string, Object*> byName;
    // Assignment through operator[] overwrites, so b_second replaces a_first under "Twin". Three
    // templates therefore leave two entries, and the surviving Twin carries the value 2.
    for (const Asset& a : all)
        if (a.kind == AssetKind::Template) byName[a.name] = a.object;
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName["Twin"]->GetComponent<CatalogueMark>()->value, 2);
    EXPECT_EQ(byName["B_upper"]->GetComponent<CatalogueMark>()->value, 3);
    // The assets are the ones the store hands out by path.
    EXPECT_EQ(all[1].object, Resources::LoadTemplate("Catalogue/a_first"));
    // Compares pointers, not contents: listing a folder and loading by path must give the same
    // object.
    EXPECT_EQ(all[5].clip, Resources::LoadClip("Catalogue/d_sound"));
}

TEST_F(ResourcesTest, MissingFolderOrResourceIsEmptyNotAnError) {
    // Absence is an ordinary answer here, an empty list or null. DataError is kept for files that
    // exist but cannot be read as what they claim to be, and for refused paths.
    EXPECT_TRUE(Resources::LoadAll("Prefabs/NoSuchFolder").empty());
    EXPECT_TRUE(Resources::LoadAll("Catalogue/notes.txt").empty());  // a file, not a folder
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/NoSuch"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("Sprites/NoSuch"), nullptr);
    EXPECT_EQ(Resources::LoadClip("Sounds/NoSuch"), nullptr);
    EXPECT_EQ(Resources::LoadMaterial("Materials/NoSuch"), nullptr);
}

TEST_F(ResourcesTest, SpriteSizeComesFromTheFileHeader) {
    struct Case {
        const char* path;
        bool vector;
        int width, height;
        float ppu;
        Vec2 pivot;
    };
    // Points convert to pixels at 96/72, so a height of 15pt is expected as 20. The table also
    // covers the pixels per unit and pivot, for which 100 and the centre are expected wherever no
    // sidecar settings are noted.
    const Case cases[] = {
        {"Sprites/Wide", true, 64, 32, 100, {0.5f, 0.5f}},  // the viewBox, not width/height
        {"Sprites/Sized", true, 40, 20, 20, {0.5f, 0}},     // 40px by 15pt; sidecar settings
        {"Sprites/Tiny", false, 3, 2, 100, {0.5f, 0.5f}},   // PNG header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Sprite* s = Resources::LoadSprite(c.path);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->path, c.path);
        EXPECT_EQ(s->vector, c.vector);
        EXPECT_EQ(s->width, c.width);
        EXPECT_EQ(s->height, c.height);
        EXPECT_FLOAT_EQ(s->ppu, c.ppu);
        EXPECT_EQ(s->pivot, c.pivot);
        // World size is pixels over pixels per unit: Sized is 40 / 20 = 2 units wide, Wide 64 /
        // 100 = 0.64. The cast avoids nothing but a mixed-type division; the ppu is already a
        // float.
        EXPECT_FLOAT_EQ(s->WorldSize().x, static_cast<float>(c.width) / c.ppu);
        EXPECT_TRUE(fs::exists(s->file));
    }
}

TEST_F(ResourcesTest, BrokenSpriteNamesTheFileAndPlace) {
    // The 8-byte PNG signature. What follows it in a file therefore starts at byte 8, and the
    // width field, after 4 bytes of length and 4 of "IHDR", at byte 16.
    static const std::string kPng = "\x89PNG\r\n\x1a\n";
    struct Case {
        const char* file;
        std::string bytes;
        // Differs from file when the fault lies in the sidecar. The place then is a path into the
        // JSON, such as /ppu, instead of a byte offset.
        const char* errorFile;
        const char* place;
        const char* message;
    };
    // For SVG the offset is that of the attribute at fault, and "<svg " puts the first one at byte
    // 5; faults of the element as a whole give its start, byte 0. The PNG strings with embedded
    // zeros state their length, since a plain literal would end at the first zero. In Zero.png the
    // width is 0 and the height 1, hence "0x1".
    const Case cases[] = {
        {"Sprites/Page.svg", "<html><body/></html>", "Sprites/Page.svg", "byte 0", "the first element is <html>"},
        {"Sprites/Empty.svg", "<!-- nothing here -->", "Sprites/Empty.svg", "byte 0", "no <svg> element"},
        {"Sprites/Percent.svg", "<svg width=\"100%\" height=\"20\"/>", "Sprites/Percent.svg", "byte 5",
         "width '100%' is not a length"},
        {"Sprites/NoSize.svg", "<svg xmlns=\"x\"></svg>", "Sprites/NoSize.svg", "byte 0", "neither a viewBox"},
        {"Sprites/ShortBox.svg", "<svg viewBox=\"0 0 10\"/>", "Sprites/ShortBox.svg", "byte 5", "four numbers"},
        {"Sprites/ZeroBox.svg", "<svg viewBox=\"0 0 0 10\"/>", "Sprites/ZeroBox.svg", "byte 5", "positive"},
        {"Sprites/Open.svg", "<svg width=\"3\" height=\"4\"", "Sprites/Open.svg", "byte 0", "unterminated"},
        {"Sprites/Fake.png", "GIF89a....................", "Sprites/Fake.png", "byte 0", "not a PNG file"},
        {"Sprites/Cut.png", kPng + std::string("\0\0\0\x0dIH", 6), "Sprites/Cut.png", "byte 8", "not IHDR"},
        {"Sprites/Zero.png", kPng + std::string("\0\0\0\x0dIHDR\0\0\0\0\0\0\0\x01", 16), "Sprites/Zero.png", "byte 16",
         "bad image size 0x1"},
        {"Sprites/Side.svg", "<svg width=\"3\" height=\"4\"/>", "Sprites/Side.svg.json", "/scale", "unknown key 'scale'"},
        {"Sprites/Flat.svg", "<svg width=\"3\" height=\"4\"/>", "Sprites/Flat.svg.json", "/ppu", "must be positive"},
    };
    TempAssets tmp;
    tmp.Write("assets/Sprites/Side.svg.json", R"({"ppu": 10, "scale": 2})");
    tmp.Write("assets/Sprites/Flat.svg.json", R"({"ppu": 0})");
    Serve(tmp, cases);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            // The result is ignored because the call has to throw. ADD_FAILURE does not end the
            // test, so one case that loads by mistake does not hide the rest.
            Resources::LoadSprite(PathOf(c.file));
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), c.errorFile);
            EXPECT_EQ(e.Place(), c.place);
            // Looks for a fragment only, so the wording around it may change without breaking the
            // test.
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

// The size is read from the start of the file; a root element further in, or one whose
// start holds a '>' inside a quoted value, reads as it would from the whole file.
TEST_F(ResourcesTest, AnSvgRootFarIntoTheFileReadsAsAnyOther) {
    // Long enough to push the root element, or the attributes after the quoted value, thousands of
    // bytes into the file.
    const std::string pad(5000, 'x');
    struct Case {
        const char* file;
        std::string bytes;
        int width, height;
        const char* place;  // non-null: the error's place
        const char* message;
    };
    // In Late.svg the comment takes 5 + 5000 + 4 bytes and the line break one more, so <svg starts
    // at 5010 and its viewBox at 5015: offsets count from the start of the file, not of the
    // element. In Quoted.svg the '>' in "a>b" must not be taken for the end of the tag, or width
    // and height would be lost.
    const Case cases[] = {
        {"Sprites/Prolog.svg", "<!-- " + pad + " -->\n<svg viewBox=\"0 0 30 20\"/>", 30, 20, nullptr, nullptr},
        {"Sprites/Quoted.svg", "<svg data=\"a>b" + pad + "\" width=\"7\" height=\"9\"/>", 7, 9, nullptr, nullptr},
        {"Sprites/Late.svg", "<!-- " + pad + " -->\n<svg viewBox=\"0 0 10\"/>", 0, 0, "byte 5015", "four numbers"},
        {"Sprites/LateOpen.svg", "<svg data=\"a>b" + pad + "\" width=\"3\"", 0, 0, "byte 0", "unterminated"},
    };
    TempAssets tmp;
    Serve(tmp, cases);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            const Sprite* s = Resources::LoadSprite(PathOf(c.file));
            ASSERT_NE(s, nullptr);
            // One loop serves both kinds of case: getting here is right only for a case without an
            // expected place.
            EXPECT_EQ(c.place, nullptr) << "loaded";
            EXPECT_EQ(s->width, c.width);
            EXPECT_EQ(s->height, c.height);
        } catch (const DataError& e) {
            // Must be fatal, since the comparisons below would otherwise use null strings from a
            // case that was meant to load.
            ASSERT_NE(c.place, nullptr) << e.what();
            EXPECT_EQ(e.File(), c.file);
            EXPECT_EQ(e.Place(), c.place);
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(ResourcesTest, ClipLengthComesFromTheWavHeaderOrTheLastOggPage) {
    struct Case {
        const char* file;
        std::string bytes;
        double length;
        int rate, channels;
    };
    const std::string audio(40, '\x55');
    // WAV length is data bytes over rate times block size: Mono8 is 4000 / 8000 = 0.5, Stereo16
    // 17640 / 176400 = 0.1, Float 8000 / 4000 = 2. Cut.wav claims 1000 bytes but holds 50, so it
    // lasts 50 / 100 = 0.5. Ogg length is the last usable granule over the rate, whatever the
    // channel count: 22050 / 44100 = 0.5 and 16000 / 8000 = 2. Taking the page of stream 4 would
    // give about 12.5.
    const Case cases[] = {
        {"Sounds/Wav/Mono8.wav", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", std::string(4000, '\x80'))), 0.5, 8000, 1},
        // Other chunks around fmt, one of odd size with its pad byte.
        {"Sounds/Wav/Stereo16.wav", Riff(Chunk("LIST", "abc") + Fmt(1, 2, 44100, 16) + Chunk("fact", "1234") +
                                         Chunk("data", std::string(44100 * 4 / 10, '\0'))),
         0.1, 44100, 2},
        {"Sounds/Wav/Float.wav", Riff(Fmt(3, 1, 1000, 32) + Chunk("data", std::string(1000 * 4 * 2, '\0'))), 2.0,
         1000, 1},
        // A data size running past the end of the file counts what is there.
        {"Sounds/Wav/Cut.wav", Riff(Fmt(1, 1, 100, 8) + "data" + Le32(1000) + std::string(50, '\0')), 0.5, 100, 1},
        {"Sounds/Ogg/Mono.ogg", OggPage(0, 7, 0, VorbisId(1, 44100)) + OggPage(0, 7, 1, "\x03vorbis") +
                                    OggPage(11025, 7, 2, audio) + OggPage(22050, 7, 3, audio),
         0.5, 44100, 1},
        // A page that ends no packet has no position (-1); another stream's pages are not ours.
        {"Sounds/Ogg/Stereo.ogg", OggPage(0, 9, 0, VorbisId(2, 8000)) + OggPage(16000, 9, 1, audio) +
                                      OggPage(-1, 9, 2, audio) + OggPage(99999, 4, 0, audio),
         2.0, 8000, 2},
    };
    TempAssets tmp;
    Serve(tmp, cases);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const AudioClip* clip = Resources::LoadClip(PathOf(c.file));
        ASSERT_NE(clip, nullptr);
        // A tolerance is used because a length such as 0.1 has no exact binary form.
        EXPECT_NEAR(clip->length, c.length, 1e-9);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_EQ(clip->channels, c.channels);
    }
    // Reads the same folder as a listing, where the kind has to be settled for each file without
    // the caller asking for a clip.
    const std::vector<Asset> oggs = Resources::LoadAll("Sounds/Ogg");
    ASSERT_EQ(oggs.size(), 2u);
    for (const Asset& a : oggs) EXPECT_EQ(a.kind, AssetKind::AudioClip) << a.path;
    // Back to the fixtures for a file the builders above had no part in, so that a mistake shared
    // by builder and reader would show.
    Resources::SetRoot(kAssets);
    const AudioClip* beep = Resources::LoadClip("Sounds/Beep");  // written by another tool
    ASSERT_NE(beep, nullptr);
    EXPECT_DOUBLE_EQ(beep->length, 0.5);
    EXPECT_EQ(beep->sampleRate, 8000);
}

TEST_F(ResourcesTest, BrokenSoundHeaderNamesTheByte) {
    // 28 bytes of page header and 30 of identification packet. Cutting at 20 ends inside the
    // header, cutting at 40 inside the packet.
    const std::string head = OggPage(0, 7, 0, VorbisId(1, 44100));  // 58 bytes
    const std::string data = Chunk("data", std::string(100, '\0'));
    struct Case {
        const char* file;
        std::string bytes;
        const char* place;
        const char* message;
    };
    // WAV offsets follow from fmt starting at byte 12 with its fields from 20: channels at 22,
    // rate at 24, block size at 32, end at 36. A missing chunk is reported at the end of the file:
    // 36 after a lone fmt, 22 after a LIST with two bytes. In Ogg a wrong packet is reported at
    // 28, where the packet starts, and a missing or broken second page at 58, right after the
    // first.
    const Case cases[] = {
        {"Sounds/Ogg/Empty.ogg", "", "byte 0", "not an Ogg file"},
        {"Sounds/Ogg/Wav.ogg", Riff(Fmt(1, 1, 8000, 8)), "byte 0", "not an Ogg file"},
        {"Sounds/Ogg/CutHead.ogg", head.substr(0, 20), "byte 0", "Ogg page cut short"},
        {"Sounds/Ogg/CutBody.ogg", head.substr(0, 40), "byte 0", "Ogg page cut short"},
        {"Sounds/Ogg/Theora.ogg", OggPage(0, 7, 0, "\x80theora" + std::string(40, '\0')), "byte 28",
         "not a Vorbis stream"},
        {"Sounds/Ogg/NoChannels.ogg", OggPage(0, 7, 0, VorbisId(0, 44100)), "byte 39", "zero channels"},
        {"Sounds/Ogg/NoRate.ogg", OggPage(0, 7, 0, VorbisId(1, 0)), "byte 40", "bad sample rate 0"},
        {"Sounds/Ogg/NoAudio.ogg", head, "byte 58", "no audio pages"},
        {"Sounds/Ogg/Garbage.ogg", head + "junk that is no page at all", "byte 58", "broken Ogg page"},
        {"Sounds/Wav/Short.wav", "RIFF", "byte 0", "not a RIFF/WAVE file"},
        {"Sounds/Wav/Rifx.wav", "RIFX" + Le32(4) + "WAVE", "byte 0", "not a RIFF/WAVE file"},
        {"Sounds/Wav/Avi.wav", "RIFF" + Le32(4) + "AVI ", "byte 0", "not a RIFF/WAVE file"},
        {"Sounds/Wav/DataFirst.wav", Riff(data + Fmt(1, 1, 8000, 8)), "byte 12", "data chunk before the fmt chunk"},
        {"Sounds/Wav/ShortFmt.wav", Riff(Chunk("fmt ", "\x01\x00\x01\x00")), "byte 12", "fmt chunk too short"},
        {"Sounds/Wav/NoChannels.wav", Riff(Fmt(1, 0, 8000, 8) + data), "byte 22", "zero channels"},
        {"Sounds/Wav/NoRate.wav", Riff(Fmt(1, 1, 0, 8) + data), "byte 24", "bad sample rate 0"},
        {"Sounds/Wav/NoBlock.wav", Riff(Fmt(1, 1, 8000, 0) + data), "byte 32", "zero block size"},
        {"Sounds/Wav/NoData.wav", Riff(Fmt(1, 1, 8000, 8)), "byte 36", "no data chunk"},
        {"Sounds/Wav/NoFmt.wav", Riff(Chunk("LIST", "ab")), "byte 22", "no fmt chunk"},
    };
    TempAssets tmp;
    Serve(tmp, cases);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Resources::LoadClip(PathOf(c.file));
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            // The file is named relative to the assets root and with its extension, although the
            // load was asked for without one.
            EXPECT_EQ(e.File(), c.file);
            EXPECT_EQ(e.Place(), c.place);
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(ResourcesTest, MaterialsAndTheirErrors) {
    const PhysicsMaterial* bouncy = Resources::LoadMaterial("Materials/Bouncy");
    ASSERT_NE(bouncy, nullptr);
    EXPECT_EQ(bouncy->path, "Materials/Bouncy");
    EXPECT_FLOAT_EQ(bouncy->friction, 0.2f);
    EXPECT_FLOAT_EQ(bouncy->bounciness, 0.8f);

    struct Case {
        const char* name;
        const char* json;
        const char* place;
        const char* message;
    };
    // Places are paths into the JSON, with "/" for the document as a whole. Unknown keys are
    // errors inside the physicsMaterial block as well as beside it, so a misspelt setting is not
    // silently ignored.
    const Case cases[] = {
        {"Template", R"({"object": {}})", "/", "a template, not a physics material"},
        {"Sticky", R"({"physicsMaterial": {"friction": 1, "grip": 2}})", "/physicsMaterial/grip", "unknown field 'grip'"},
        {"Springy", R"({"physicsMaterial": {"bounciness": 1.5}})", "/physicsMaterial/bounciness", "within 0..1"},
        {"Text", R"({"physicsMaterial": {"friction": "low"}})", "/physicsMaterial/friction", "expected a number"},
        {"Extra", R"({"physicsMaterial": {}, "note": 1})", "/note", "unknown key 'note'"},
    };
    TempAssets tmp;
    for (const Case& c : cases) tmp.Write(std::string("assets/Materials/") + c.name + ".json", c.json);
    // The store is not cleared on this switch; that works because none of the case names repeats
    // Bouncy, which was loaded from the fixtures.
    Resources::SetRoot(tmp.Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Resources::LoadMaterial(std::string("Materials/") + c.name);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), std::string("Materials/") + c.name + ".json");
            EXPECT_EQ(e.Place(), c.place);
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(ResourcesTest, PathsStayInsideTheAssetsFolder) {
    TempAssets tmp;
    // The outside files are a valid template and a valid sprite. If a path did reach them the load
    // would succeed and be reported, rather than fail for some unrelated reason.
    tmp.Write("outside/Secret.json", R"({"object": {"name": "Secret"}})");
    tmp.Write("outside/Secret.svg", R"(<svg width="1" height="1"/>)");
    tmp.Write("assets/Inner/Real.json", R"({"object": {"name": "Real"}})");
    // A relative link target is resolved from the folder that holds the link, so Out leads to the
    // sibling of assets/, while Alias leads to Inner within it.
    fs::create_directory_symlink("../outside", tmp.Root() / "Out");
    fs::create_directory_symlink("Inner", tmp.Root() / "Alias");
    // An absolute target this time, and a link to a file rather than a folder, so the check has to
    // cover the last part of a path too.
    fs::create_symlink((tmp.Dir() / "outside" / "Secret.json").string(), tmp.Root() / "Inner" / "Stolen.json");
    Resources::SetRoot(tmp.Root());

    struct Case {
        const char* what;
        std::function<void()> load;
        const char* message;
    };
    // As well when files are looked up in their folders' listings.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "asked one by one");
        // Without this the second round could be answered from what the first one loaded, and
        // Alias/Real would not be looked up through the listings at all.
        Resources::Clear();
        // The optional lets the scope exist in one round only and still last to the end of the
        // loop body; a scope declared inside the if would end right there.
        std::optional<Resources::ListingScope> listings;
        if (listed) listings.emplace();
        // "Inner/../../outside/Secret" steps up from Inner to assets and then out of it, so it
        // would name a real file. The cases go through templates, sprites, folder listings and raw
        // JSON, as each entry point has to refuse such paths itself or through shared code.
        const Case cases[] = {
            {"template with ..", [] { Resources::LoadTemplate("Inner/../../outside/Secret"); }, "'..' is refused"},
            {"sprite with ..", [] { Resources::LoadSprite("../outside/Secret"); }, "'..' is refused"},
            {"folder with ..", [] { Resources::LoadAll(".."); }, "'..' is refused"},
            {"absolute template", [&] { Resources::LoadTemplate((tmp.Dir() / "outside" / "Secret").string()); },
             "absolute paths are refused"},
            {"absolute JSON", [] { Resources::ReadJson("/etc/hostname"); }, "absolute paths are refused"},
            {"folder linked out", [] { Resources::LoadTemplate("Out/Secret"); }, "through a link"},
            {"sprite in a folder linked out", [] { Resources::LoadSprite("Out/Secret"); }, "through a link"},
            {"listing a folder linked out", [] { Resources::LoadAll("Out"); }, "through a link"},
            {"file linked out", [] { Resources::LoadTemplate("Inner/Stolen"); }, "through a link"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            try {
                c.load();
                ADD_FAILURE() << "loaded";
            } catch (const DataError& e) {
                // The fault is in the path asked for, not in a file's content, so the place is
                // this fixed text rather than an offset.
                EXPECT_EQ(e.Place(), "resource path");
                EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
            }
        }
        // A link that stays inside is fine.
        Object* real = Resources::LoadTemplate("Alias/Real");
        ASSERT_NE(real, nullptr);
        EXPECT_EQ(real->Name(), "Real");
        // Loaded once is no pass for a path that leaves the folder on the way to it.
        EXPECT_THROW(Resources::LoadTemplate("Alias/../Alias/Real"), DataError);
        // Inner/ lists only what is inside it: the link out fails the whole listing.
        EXPECT_THROW(Resources::LoadAll("Inner"), DataError);
    }
}

TEST_F(ResourcesTest, FilesAreLookedUpInListingsOnlyWhileAScopeLives) {
    TempAssets tmp;
    tmp.Write("assets/F/a.json", R"({"object": {"name": "A"}})");
    // Its name looks like a template, so the lookup has to tell folders from files and not go by
    // the name alone.
    fs::create_directory(tmp.Root() / "F" / "b.json");  // a folder, not a template
    Resources::SetRoot(tmp.Root());
    {
        const Resources::ListingScope listings;
        // This first load is what makes the listing of F/ that the next lookups are answered from.
        EXPECT_NE(Resources::LoadTemplate("F/a"), nullptr);
        EXPECT_EQ(Resources::LoadTemplate("F/b"), nullptr);
        // Added after F/ was listed: not seen while the listing is kept.
        tmp.Write("assets/F/c.json", R"({"object": {"name": "C"}})");
        // Null although the file is on disk by now: code that adds files during a scope cannot
        // count on loading them until it ends.
        EXPECT_EQ(Resources::LoadTemplate("F/c"), nullptr);
    }
    // The same path is found once the scope is gone, so neither the listing nor the earlier null
    // answer outlives it.
    ASSERT_NE(Resources::LoadTemplate("F/c"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("F/c")->Name(), "C");
}

TEST_F(ResourcesTest, MalformedJsonGivesTheByteOffset) {
    TempAssets tmp;
    tmp.Write("assets/Bad.json", "{\n  \"a\": [1, 2,]\n}");
    tmp.Write("assets/Cut.json", "{\"a\": ");
    Resources::SetRoot(tmp.Root());
    struct Case {
        const char* file;
        const char* place;
        const char* message;
    };
    const Case cases[] = {
        {"Bad.json", "byte 15", "line 2, column 14: syntax error while parsing value - unexpected ']'"},
        {"Cut.json", "byte 6", "unexpected end of input"},
        {"None.json", "file", "not found"},
    };
    for (const bool ahead : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (ahead ? ", parsed ahead" : ""));
            // Stands outside the try block: parsing ahead must not throw, even for a broken or
            // missing file. The error has to wait for the read and be the same as without it.
            if (ahead) Resources::PrefetchJson(c.file);
            try {
                Resources::ReadJson(c.file);
                ADD_FAILURE() << "parsed";
            } catch (const DataError& e) {
                EXPECT_EQ(e.File(), c.file);
                EXPECT_EQ(e.Place(), c.place);
                EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
                // The JSON library starts its own messages with this tag; it must be stripped
                // before the text reaches the user.
                EXPECT_EQ(e.Message().find("[json.exception"), std::string::npos) << e.what();
            }
        }
}

TEST_F(ResourcesTest, AJsonFileParsedAheadIsTakenByItsNextReadOnly) {
    TempAssets tmp;
    tmp.Write("assets/A.json", R"({"a": [1, 2, {"b": "c"}]})");
    tmp.Write("assets/B.json", R"({"b": 2})");
    Resources::SetRoot(tmp.Root());
    Resources::PrefetchJson("A.json");
    // B.json is read while the result for A.json is still waiting, which shows that results are
    // matched by file and not by order.
    EXPECT_EQ(Resources::ReadJson("B.json"), Json::parse(R"({"b": 2})"));
    EXPECT_EQ(Resources::ReadJson("A.json"), Json::parse(R"({"a": [1, 2, {"b": "c"}]})"));
    // Once taken, reads see the file as it is.
    tmp.Write("assets/A.json", R"({"a": 3})");
    // A result left in place after the first read would still give the old array here.
    EXPECT_EQ(Resources::ReadJson("A.json"), Json::parse(R"({"a": 3})"));
}

}  // namespace

namespace {

TEST_F(ResourcesTest, FoldersParsedAheadLoadAsReadOnTheSpot) {
    TempAssets tmp;
    tmp.Write("assets/P/a.json", R"({"object": {"name": "A", "components": [{"type": "CatalogueMark", "value": 1}]}})");
    tmp.Write("assets/P/b.json", R"({"physicsMaterial": {"friction": 0.25}})");
    tmp.Write("assets/P/c.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 4"></svg>)");
    tmp.Write("assets/P/c.svg.json", R"({"ppu": 16})");
    tmp.Write("assets/P/Sub/d.json", R"({"object": {"name": "D"}})");
    tmp.Write("assets/Q/e.json", R"({"object": {"name": "E", "components": [{"type": "CatalogueMark", "value": 5}]}})");
    Resources::SetRoot(tmp.Root());
    // A folder that does not exist is let through without an error, as LoadAll does with one.
    Resources::PrefetchFolders({"P", "Q", "NoSuchFolder"});
    // The sub-folder was not asked for: it is read when it is loaded.
    tmp.Write("assets/P/Sub/d.json", R"({"object": {"name": "D2"}})");

    const std::vector<Asset> p = Resources::LoadAll("P");
    // Three assets from five files under P: the sidecar belongs to c.svg, and Sub/d.json lies in a
    // sub-folder. Name order gives the template, the material and the sprite.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].object->Name(), "A");
    EXPECT_EQ(p[0].object->GetComponent<CatalogueMark>()->value, 1);
    EXPECT_FLOAT_EQ(p[1].material->friction, 0.25f);
    EXPECT_FLOAT_EQ(p[2].sprite->ppu, 16);
    EXPECT_EQ(Resources::LoadTemplate("Q/e")->GetComponent<CatalogueMark>()->value, 5);
    // D2 was written after the parse ahead, so getting "D" would mean that sub-folders were taken
    // along.
    EXPECT_EQ(Resources::LoadTemplate("P/Sub/d")->Name(), "D2");
    // Each result is taken once: later reads see the file as it is.
    tmp.Write("assets/P/a.json", R"({"object": {"name": "A", "components": [{"type": "CatalogueMark", "value": 9}]}})");
    // Uses ReadJson because the template P/a is already in the store, which would hand out the
    // loaded object and not look at the file again.
    EXPECT_EQ(Resources::ReadJson("P/a.json")["object"]["components"][0]["value"], 9);
}

TEST_F(ResourcesTest, ABrokenFileParsedAheadFailsWhereItIsLoaded) {
    TempAssets tmp;
    tmp.Write("assets/P/a.json", R"({"object": {"name": "A"}})");
    // Ends after 20 bytes, in the middle of an object, so the parser runs out of input at byte 20.
    tmp.Write("assets/P/b.json", "{\"object\": {\"name\": ");
    Resources::SetRoot(tmp.Root());
    Resources::PrefetchFolders({"P"});
    // The broken neighbour was parsed ahead along with this file, yet it must not affect the load
    // of a good one.
    EXPECT_EQ(Resources::LoadTemplate("P/a")->Name(), "A");
    try {
        // Loading the folder needs b.json, so the stored failure comes out here, with the file,
        // place and message that a direct read would give.
        Resources::LoadAll("P");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "P/b.json");
        EXPECT_EQ(e.Place(), "byte 20");
        EXPECT_NE(e.Message().find("unexpected end of input"), std::string::npos) << e.what();
    }
}

}  // namespace
