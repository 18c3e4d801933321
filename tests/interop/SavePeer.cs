// The independent peer for our save files: the game's stored classes declared as plain C#
// classes, written and read by the platform's own binary object serializer.
//   mono SavePeer.exe write-player FILE FLOORS [VARIANT [STYLE]]   a player record with varied values
//   mono SavePeer.exe write-settings FILE [VARIANT [STYLE]]
//   mono SavePeer.exe write-shapes DIR     graphs the game never writes, for the format alone
//   mono SavePeer.exe dump FILE            prints any of our records, field by field
//   mono SavePeer.exe bench FLOORS SECONDS serialize / deserialize timing in memory, after
//                                          a warm-up (bench/save_nrbf.cpp runs it)
// STYLE: "typed" (the default: member types in every class record), "untyped" (member types
// only where needed) or "over" (typed, written over an existing file without truncating it,
// which leaves the old file's tail behind a shorter record).
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class OrvinADSManager {
    public enum BoosterType { x2, extraCash, doubleOfflineEarning, randomBonus, cutTimerToUnlockSlot, none }
}

[Serializable]
public struct BuyButtonParamsToUnlock {
    public ulong unlockSlotStartDateTime;
    public bool unlockingIsActive;
}

[Serializable]
public class Slot {
    public enum Type { Bar, Shop, Cinema, Factory, Library, Office, Icecream, Gym, Radio, Lab }
    public enum ManagerType { None, AutoRun, ReduceCost }
    public delegate void EventHandler();

    [field: NonSerialized] public event EventHandler OnUnitProduced;
    [field: NonSerialized] public event EventHandler OnManagerHired;
    public Type type;
    public int level;
    public bool[] hasUnlockedElemenet;
    public bool isUnlocked;
    public float valueOfSpeedUp;
    public int numberOfBuilding;
    public ManagerType managerType;
    public int bulkLevelUpIndex;
    public float currentCostValue;
    public float timeToProduceThisUnit;
    [NonSerialized] public float timer;
    public float costReductionMultiplier;
    public float milestoneProfitMultiplier;
    public float upgradeProfitMultiplier;
    public float contractProfitMultiplier;
    public float adBoosterMultiplier;
    public bool shouldShowCashPerSecond;
    public bool isProducing;
    [NonSerialized] public object managerLoop;
    public int numberOfLevelToUpgreadeBy;
    public float costToUpgreadeByXLevels;
    public bool[] hasRechedMilestone;

    public void Touch() { if (OnUnitProduced != null) OnUnitProduced(); if (OnManagerHired != null) OnManagerHired(); }
}

[Serializable]
public class PlayerManager {
    public float cash;
    public float gold;
    public long pointsToLeaderboard;
    public int level;
    public Slot[] slots;
    public int[] slotsCounter;
    public bool[] managerIsBought;
    public float[] managersCost;
    public bool[] upgreadeIsBought;
    public float[] upgreadesCost;
    public bool[] buildingMapIsBought;
    public float[] buildingMapCost;
    public BuyButtonParamsToUnlock[] buyButtonParamsToUnlock;
    public DateTime dateLastPlayed;
    public OrvinADSManager.BoosterType boosterType;
    public ulong lastBoosterStartDateTime;
    public ulong lastTimerStartUpdateForDailyReward;
    public bool isBooster;
    public bool isNotification;
    public int extraCashBoosterCounter;
    private static PlayerManager _instance;
    public float maxTimeOfflineEarning;
    public float contractPrice;
    public float XP;

    public static PlayerManager Instance() { return _instance; }
}

[Serializable]
public class SettingsGame {
    public bool isFirstTimeStatus = true;
    public int localizedLanguage = -1;
    public bool isSound = true;
    private static SettingsGame _instance;
    public static SettingsGame Instance() { return _instance; }
}

// Graph shapes the game never writes but the format allows: strings, object arrays, long
// runs of nulls, and objects referenced again from near and far.
[Serializable]
public class ShapeItem { public int v; }

[Serializable]
public class ShapeLoose {
    public object[] items;
    public string[] names;
    public string first;
    public string again;
}

[Serializable]
public class ShapeShared {
    public bool[] flags;
    public float[] numbers;
    public bool[] flagsAgain;
    public OrvinADSManager.BoosterType booster;
    public bool[] flagsOnceMore;
    public ShapeItem item;
    public ShapeItem itemAgain;
    public ShapeItem[] items;
}

public static class SavePeer {
    static float Bits(uint bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }

    // The sample record: every value exact in single precision, so the C++ side can build
    // the same record bit for bit. Variants add what the game itself never writes but a
    // reader must take: null members, null floors, and objects referenced twice.
    static PlayerManager SamplePlayer(int floors, string variant) {
        var p = new PlayerManager();
        p.cash = 1234567.5f;
        p.gold = 50.25f;
        p.pointsToLeaderboard = 9007199254740993L;
        p.level = 7;
        p.slots = new Slot[floors];
        p.slotsCounter = new int[floors];
        p.managerIsBought = new bool[floors];
        p.managersCost = new float[floors];
        p.buyButtonParamsToUnlock = new BuyButtonParamsToUnlock[floors];
        uint[] odd = { 0x80000000u, 0x7FC0BEEFu, 0x7F800000u, 0x00000001u, 0x7F7FFFFFu, 0x40490FDBu };
        for (int i = 0; i < floors; i++) {
            var s = new Slot();
            s.type = (Slot.Type)i;
            s.level = 1 + (i * 37) % 400;
            s.hasUnlockedElemenet = new bool[i % 4 + 2];
            for (int j = 0; j < s.hasUnlockedElemenet.Length; j++) s.hasUnlockedElemenet[j] = (i + j) % 3 == 0;
            s.isUnlocked = i % 3 != 2;
            s.valueOfSpeedUp = 0.5f + i;
            s.numberOfBuilding = i / 10 + 1;
            s.managerType = (Slot.ManagerType)(i % 3);
            s.bulkLevelUpIndex = i % 4;
            s.currentCostValue = 1000.25f * i;
            s.timeToProduceThisUnit = i % 5 == 0 ? -1f : 0.75f * (i + 1);
            s.timer = 99f;
            s.costReductionMultiplier = 0.125f * (i % 4);
            s.milestoneProfitMultiplier = 1 + i % 6;
            s.upgradeProfitMultiplier = 1.5f * (1 << (i % 5));
            s.contractProfitMultiplier = 1.44f;
            s.adBoosterMultiplier = i % 2 == 0 ? 1f : 2f;
            s.shouldShowCashPerSecond = i % 7 == 0;
            s.isProducing = i % 2 == 1;
            s.numberOfLevelToUpgreadeBy = i % 3 == 0 ? -1 : i;
            s.costToUpgreadeByXLevels = Bits(odd[i % odd.Length]);
            s.hasRechedMilestone = new bool[8];
            for (int j = 0; j < 8; j++) s.hasRechedMilestone[j] = (i * j) % 5 == 1;
            p.slots[i] = s;
            p.slotsCounter[i] = i == 0 ? int.MinValue : i * i * 1000 - 5;
            p.managerIsBought[i] = i % 4 == 1;
            p.managersCost[i] = 10f * (i + 1) + 0.5f;
            p.buyButtonParamsToUnlock[i].unlockSlotStartDateTime = 637000000000000000UL + (ulong)i * 10000000UL;
            p.buyButtonParamsToUnlock[i].unlockingIsActive = i % 5 == 3;
        }
        p.upgreadeIsBought = new bool[2 * floors];
        p.upgreadesCost = new float[2 * floors];
        for (int i = 0; i < 2 * floors; i++) {
            p.upgreadeIsBought[i] = i % 3 == 0;
            p.upgreadesCost[i] = 250.5f * (i + 1);
        }
        int buildings = (floors + 9) / 10;
        p.buildingMapIsBought = new bool[buildings];
        p.buildingMapCost = new float[buildings];
        for (int b = 0; b < buildings; b++) {
            p.buildingMapIsBought[b] = b == 0 || b % 3 == 1;
            p.buildingMapCost[b] = 1e6f * b;
        }
        p.dateLastPlayed = new DateTime(638400000000000000L, DateTimeKind.Utc);
        p.boosterType = OrvinADSManager.BoosterType.randomBonus;
        p.lastBoosterStartDateTime = ulong.MaxValue;
        p.lastTimerStartUpdateForDailyReward = 0;
        p.isBooster = true;
        p.isNotification = false;
        p.extraCashBoosterCounter = -2;
        p.maxTimeOfflineEarning = 7200f;
        p.contractPrice = 2e9f;
        p.XP = 0.001f;

        if (variant == "nulls") {
            p.buildingMapCost = null;
            p.slots[1].hasRechedMilestone = null;
            if (floors > 2) p.slots[2] = null;
            for (int i = 4; i < floors && i < 8; i++) p.slots[i] = null;
        } else if (variant == "shared") {
            p.slots[1].hasUnlockedElemenet = p.slots[0].hasUnlockedElemenet;
            if (floors > 2) p.slots[2] = p.slots[1];
            p.upgreadeIsBought = p.managerIsBought;
        } else if (variant == "fresh") {
            p.dateLastPlayed = DateTime.MinValue;
            p.boosterType = OrvinADSManager.BoosterType.none;
        } else if (variant != "plain") {
            throw new ArgumentException("unknown variant " + variant);
        }
        return p;
    }

    static SettingsGame SampleSettings(string variant) {
        var s = new SettingsGame();
        if (variant == "changed") {
            s.isFirstTimeStatus = false;
            s.localizedLanguage = 3;
            s.isSound = false;
        }
        return s;
    }

    static void WriteShapes(string dir) {
        var loose = new ShapeLoose();
        loose.items = new object[302];
        loose.items[0] = "text";
        loose.items[301] = 5;
        loose.names = new string[3];
        loose.names[1] = "x";
        loose.first = "shared";
        loose.again = loose.first;
        Write(Path.Combine(dir, "shape_loose.nrbf"), loose, "typed");

        var shared = new ShapeShared();
        shared.flags = new bool[] { true, false };
        shared.numbers = new float[] { 1.5f };
        shared.flagsAgain = shared.flags;
        shared.booster = OrvinADSManager.BoosterType.x2;
        shared.flagsOnceMore = shared.flags;
        shared.item = new ShapeItem();
        shared.itemAgain = shared.item;
        shared.items = new ShapeItem[] { shared.item, shared.item, new ShapeItem(), null, null, shared.item };
        // Typed only: records without member types are readable for the game's own classes.
        Write(Path.Combine(dir, "shape_shared.nrbf"), shared, "typed");
    }

    static void Write(string path, object graph, string style) {
        var formatter = new BinaryFormatter();
        FileMode mode = FileMode.Create;
        if (style == "untyped") formatter.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
        else if (style == "over") mode = FileMode.OpenOrCreate;
        else if (style != "typed") throw new ArgumentException("unknown style " + style);
        using (var f = new FileStream(path, mode, FileAccess.Write)) formatter.Serialize(f, graph);
    }

    // One line per stored value, paths from the root: "slots[3].level=5". Floats print as
    // their bit pattern so -0 and NaN payloads compare exactly.
    static void Dump(StringBuilder o, string path, object v) {
        if (v == null) { o.Append(path).Append("=null\n"); return; }
        var t = v.GetType();
        if (t.IsEnum) { o.Append(path).Append('=').Append(Convert.ToInt64(v).ToString(CultureInfo.InvariantCulture)).Append('\n'); return; }
        if (v is float) { o.Append(path).Append("=f:0x").Append(BitConverter.ToUInt32(BitConverter.GetBytes((float)v), 0).ToString("x8")).Append('\n'); return; }
        if (v is bool) { o.Append(path).Append('=').Append((bool)v ? "true" : "false").Append('\n'); return; }
        if (v is DateTime) {
            var d = (DateTime)v;
            o.Append(path).Append("=dt:").Append(d.Ticks.ToString(CultureInfo.InvariantCulture)).Append(':').Append((int)d.Kind).Append('\n');
            return;
        }
        if (t.IsPrimitive) { o.Append(path).Append('=').Append(Convert.ToString(v, CultureInfo.InvariantCulture)).Append('\n'); return; }
        if (v is string) { o.Append(path).Append("=s:").Append((string)v).Append('\n'); return; }
        if (t.IsArray) {
            var a = (Array)v;
            o.Append(path).Append(".length=").Append(a.Length).Append('\n');
            for (int i = 0; i < a.Length; i++) Dump(o, path + "[" + i + "]", a.GetValue(i));
            return;
        }
        o.Append(path).Append(":class=").Append(t.FullName).Append('\n');
        foreach (var f in t.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic)) {
            if (f.IsNotSerialized) continue;
            Dump(o, path.Length == 0 ? f.Name : path + "." + f.Name, f.GetValue(v));
        }
    }

    static string DumpFile(string path) {
        object graph;
        using (var f = File.OpenRead(path)) graph = new BinaryFormatter().Deserialize(f);
        var o = new StringBuilder();
        Dump(o, "", graph);
        return o.ToString();
    }

    // Timed after a warm-up of a third as long, so the runtime has compiled and settled: the
    // fastest of five windows, as the other side reports its fastest repetition.
    static double NanosecondsPerRun(Action run, double seconds) {
        var warm = Stopwatch.StartNew();
        while (warm.Elapsed.TotalSeconds < seconds / 3) run();
        double best = double.MaxValue;
        for (int window = 0; window < 5; window++) {
            var watch = Stopwatch.StartNew();
            long runs = 0;
            while (watch.Elapsed.TotalSeconds < seconds / 5) { run(); runs++; }
            best = Math.Min(best, watch.Elapsed.TotalMilliseconds * 1e6 / runs);
        }
        return best;
    }

    static void Bench(int floors, double seconds) {
        var record = SamplePlayer(floors, "plain");
        var formatter = new BinaryFormatter();
        var buffer = new MemoryStream();
        formatter.Serialize(buffer, record);
        byte[] bytes = buffer.ToArray();
        double write = NanosecondsPerRun(() => {
            var m = new MemoryStream(bytes.Length);
            formatter.Serialize(m, record);
        }, seconds);
        double read = NanosecondsPerRun(() => {
            formatter.Deserialize(new MemoryStream(bytes, false));
        }, seconds);
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture,
            "platform serializer, {0} floors, {1} bytes: serialize {2:F0} ns, deserialize {3:F0} ns",
            floors, bytes.Length, write, read));
    }

    static int Main(string[] args) {
        try {
            switch (args.Length > 0 ? args[0] : "") {
            case "write-player":
                Write(args[1], SamplePlayer(int.Parse(args[2]), args.Length > 3 ? args[3] : "plain"),
                      args.Length > 4 ? args[4] : "typed");
                return 0;
            case "write-settings":
                Write(args[1], SampleSettings(args.Length > 2 ? args[2] : "defaults"),
                      args.Length > 3 ? args[3] : "typed");
                return 0;
            case "write-shapes":
                WriteShapes(args[1]);
                return 0;
            case "dump":
                Console.Out.Write(DumpFile(args[1]));
                return 0;
            case "bench":
                Bench(int.Parse(args[1]), double.Parse(args[2], CultureInfo.InvariantCulture));
                return 0;
            }
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
        Console.Error.WriteLine("usage: SavePeer.exe write-player FILE FLOORS [plain|nulls|shared|fresh [STYLE]]"
            + " | write-settings FILE [defaults|changed [STYLE]] | write-shapes DIR | dump FILE | bench FLOORS SECONDS");
        return 2;
    }
}
