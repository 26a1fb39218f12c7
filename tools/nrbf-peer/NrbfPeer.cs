// The black-box peer of our NRBF reader and writer: the platform's own
// BinaryFormatter writes the fixtures, and reads our encoder's output back.
//
//   nrbf-peer write DIR          writes every fixture graph to DIR/<name>.bin
//   nrbf-peer describe FILE...   deserializes each FILE and prints a canonical text of its graph
//                                after a line "=== FILE"
//   nrbf-peer reserialize IN OUT [IN OUT]...
//                                deserializes each IN and serializes its graph again to OUT
//
// Build: mcs -out:nrbf-peer.exe NrbfPeer.cs   Run: mono nrbf-peer.exe ...
// The fixtures in tests/fixtures/nrbf come from "write"; each FILE.json beside them is
// `tamarisk-tables dump-nrbf FILE.bin`, checked against "describe" of the same file.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Fixtures
{
    [Serializable]
    public class Primitives
    {
        public bool Flag = true;
        public byte U8 = 200;
        public sbyte S8 = -100;
        public char Letter = 'A';
        public char Hangul = '\uAC00';
        public short S16 = -30000;
        public ushort U16 = 60000;
        public int S32 = -2000000000;
        public uint U32 = 4000000000;
        public long S64 = long.MinValue;
        public ulong U64 = ulong.MaxValue;
        public float F32 = 0.1f;
        public double F64 = 1.0 / 3.0;
        public decimal Money = 12.345m;
        public decimal NegativeMoney = -0.0001m;
        public TimeSpan Span = new TimeSpan(1, 2, 3, 4, 5);
        public DateTime When = new DateTime(2021, 3, 4, 5, 6, 7, DateTimeKind.Utc);
        public DateTime Unspecified = new DateTime(630822816000000000L);
        public string Text = "plain";
        public object BoxedInt = 42;
        public object BoxedDouble = 2.5;
        public object BoxedChar = 'z';
        public object BoxedDecimal = 1.5m;
        public object BoxedBool = false;
        public object BoxedString = "boxed";
    }

    [Serializable]
    public class KoreanText
    {
        public string Name = "사과";
        public string Description = "빨갛고 달콤한 과일입니다. 🍎";
        public string Empty = "";
        public char First = '사';
    }

    [Serializable]
    public class WithNulls
    {
        public string Missing = null;
        public object Nothing = null;
        public int[] NoArray = null;
        public string Present = "here";
        public WithNulls Next = null;
    }

    [Serializable]
    public class Node
    {
        public string Name;
        public Node Next;
        public Node Shared;
        public Node(string name) { Name = name; }
    }

    [Serializable]
    public class PrimitiveArrays
    {
        public int[] Ints = { 1, -2, 3, int.MaxValue };
        public byte[] Bytes = { 0, 1, 254, 255 };
        public double[] Doubles = { 0.5, -1e300, double.Epsilon };
        public bool[] Bools = { true, false, true };
        public char[] Chars = { 'a', '한', 'z' };
        public float[] Floats = { 1.25f, -0f };
        public long[] Longs = { long.MaxValue };
        public decimal[] Decimals = { 1m, -79228162514264337593543950335m };
        public DateTime[] Dates = { new DateTime(2000, 1, 1) };
        public TimeSpan[] Spans = { TimeSpan.FromSeconds(90) };
        public ushort[] Empty = new ushort[0];
    }

    [Serializable]
    public class Item
    {
        public int Key;
        public string Name;
        public float[] Weights;
        public Kind Kind;
    }

    public enum Kind { Fruit, Vegetable, Meat }
    public enum Small : byte { One = 1, Two = 2 }

    [Serializable]
    public class Enums
    {
        public Kind Kind = Kind.Vegetable;
        public Small Small = Small.Two;
        public object BoxedEnum = Kind.Meat;
        public Kind[] Kinds = { Kind.Meat, Kind.Fruit };
    }

    [Serializable]
    public struct Vector3
    {
        public float x, y, z;
        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
    }

    [Serializable]
    public struct Placement
    {
        public Vector3 Position;
        public Vector3 Scale;
        public int Layer;
    }

    [Serializable]
    public class Structs
    {
        public Placement Where;
        public Vector3[] Path;
        public object Boxed;
        public Structs()
        {
            Where.Position = new Vector3(1, 2, 3);
            Where.Scale = new Vector3(1, 1, 1);
            Where.Layer = 7;
            Path = new[] { new Vector3(0, 0, 0), new Vector3(4, 5, 6) };
            Boxed = new Vector3(-1, -2, -3);
        }
    }

    [Serializable]
    public class Animal
    {
        private int _legs = 4;
        protected string Sound = "?";
        public int Legs { get { return _legs; } }
    }

    [Serializable]
    public class Dog : Animal
    {
        private int _legs = 3;
        public string Name = "Rex";
        public int OwnLegs { get { return _legs; } }
    }

    [Serializable]
    public class Collections
    {
        public List<int> Numbers = new List<int> { 3, 1, 4 };
        public List<string> Words = new List<string> { "하나", "둘", null };
        public List<Item> Items = new List<Item>();
        public Dictionary<string, int> Counts = new Dictionary<string, int>();
        public Dictionary<int, Item> ByKey = new Dictionary<int, Item>();
    }
}

namespace NrbfPeer
{
    using Fixtures;

    public static class Program
    {
        public static int Main(string[] args)
        {
            try
            {
                if (args.Length == 2 && args[0] == "write") return WriteAll(args[1]);
                if (args.Length >= 2 && args[0] == "describe")
                {
                    for (int i = 1; i < args.Length; i++) Console.Out.Write("=== " + args[i] + "\n" + Describe(Load(args[i])));
                    return 0;
                }
                if (args.Length >= 3 && args.Length % 2 == 1 && args[0] == "reserialize")
                {
                    for (int i = 1; i < args.Length; i += 2) Save(args[i + 1], Load(args[i]));
                    return 0;
                }
            }
            catch (Exception e)
            {
                Console.Error.WriteLine("nrbf-peer: " + e.GetType().FullName + ": " + e.Message);
                return 1;
            }
            Console.Error.WriteLine("usage: nrbf-peer write DIR | describe FILE... | reserialize IN OUT [IN OUT]...");
            return 2;
        }

        static object Load(string path)
        {
            using (var stream = File.OpenRead(path)) return new BinaryFormatter().Deserialize(stream);
        }

        static void Save(string path, object graph)
        {
            using (var stream = File.Create(path)) new BinaryFormatter().Serialize(stream, graph);
        }

        static Item MakeItem(int key, string name, Kind kind, params float[] weights)
        {
            return new Item { Key = key, Name = name, Kind = kind, Weights = weights };
        }

        static int WriteAll(string dir)
        {
            Directory.CreateDirectory(dir);
            var fixtures = new Dictionary<string, object>();
            fixtures["primitives"] = new Primitives();
            fixtures["korean"] = new KoreanText();
            var nulls = new WithNulls();
            nulls.Next = new WithNulls();
            fixtures["nulls"] = nulls;

            var a = new Node("a"); var b = new Node("b"); var c = new Node("c");
            a.Next = b; b.Next = c; c.Next = a; a.Shared = c; b.Shared = c; c.Shared = null;
            fixtures["cycle"] = a;

            fixtures["primitive_arrays"] = new PrimitiveArrays();

            var strings = new List<string> { "x", null, "y", null, null, null, "x" };
            for (int i = 0; i < 255; i++) strings.Add(null);
            strings.Add("after255");
            for (int i = 0; i < 256; i++) strings.Add(null);
            strings.Add("after256");
            for (int i = 0; i < 300; i++) strings.Add(null);
            fixtures["string_array_nulls"] = strings.ToArray();

            var shared = MakeItem(1, "공유", Kind.Fruit, 1f);
            fixtures["object_array"] = new object[] {
                7, "seven", null, shared, new int[] { 1, 2 }, shared, null, null, 'c', 7.5m, new Vector3(1, 2, 3), Kind.Meat, new DateTime(1999, 12, 31)
            };

            fixtures["jagged"] = new int[][] { new[] { 1, 2, 3 }, null, new int[0], new[] { 4 } };
            var rect = new int[2, 3];
            for (int i = 0; i < 2; i++) for (int j = 0; j < 3; j++) rect[i, j] = i * 10 + j;
            var rect3 = new string[2, 1, 2];
            rect3[0, 0, 0] = "a"; rect3[1, 0, 1] = "d";
            var offset = Array.CreateInstance(typeof(int), new[] { 3 }, new[] { 5 });
            offset.SetValue(50, 5); offset.SetValue(70, 7);
            fixtures["multi_arrays"] = new object[] { rect, rect3, offset, new Item[][] { new[] { shared }, new Item[0] } };

            var col = new Collections();
            col.Items.Add(MakeItem(10, "당근", Kind.Vegetable, 0.5f, 1.5f));
            col.Items.Add(null);
            col.Items.Add(shared);
            col.Counts["apple"] = 3; col.Counts["배"] = 5;
            col.ByKey[1] = shared; col.ByKey[2] = MakeItem(2, "beef", Kind.Meat);
            fixtures["collections"] = col;

            fixtures["enums"] = new Enums();
            fixtures["structs"] = new Structs();
            fixtures["derived"] = new Dog();
            fixtures["root_string"] = "뿌리";
            fixtures["root_int"] = 12345;

            var table = new List<Item>();
            for (int i = 0; i < 20; i++) table.Add(MakeItem(1000 + i, "아이템 " + i, (Kind)(i % 3), i, i * 0.5f, -i));
            fixtures["item_table"] = table;

            foreach (var entry in fixtures) Save(Path.Combine(dir, entry.Key + ".bin"), entry.Value);
            return 0;
        }

        // A canonical text of a graph: objects numbered in order of first meeting
        // (depth first), members in the formatter's own order and naming.
        static string Describe(object root)
        {
            var sb = new StringBuilder();
            var seen = new Dictionary<object, int>(new IdentityComparer());
            DescribeValue(root, sb, seen, 0);
            sb.Append('\n');
            return sb.ToString();
        }

        sealed class IdentityComparer : IEqualityComparer<object>
        {
            public new bool Equals(object x, object y) { return ReferenceEquals(x, y); }
            public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
        }

        static void Indent(StringBuilder sb, int depth) { sb.Append('\n').Append(' ', depth * 2); }

        static void DescribeValue(object value, StringBuilder sb, Dictionary<object, int> seen, int depth)
        {
            if (value == null) { sb.Append("null"); return; }
            Type type = value.GetType();
            var inv = CultureInfo.InvariantCulture;
            if (value is string) { sb.Append('"').Append(Escape((string)value)).Append('"'); return; }
            if (type.IsEnum) { sb.Append(type.FullName).Append('(').Append(Convert.ToInt64(value, inv).ToString(inv)).Append(')'); return; }
            if (value is float) { sb.Append("Single(").Append(((float)value).ToString("R", inv)).Append(')'); return; }
            if (value is double) { sb.Append("Double(").Append(((double)value).ToString("R", inv)).Append(')'); return; }
            if (value is char) { sb.Append("Char(").Append(((int)(char)value).ToString(inv)).Append(')'); return; }
            if (value is DateTime) { var d = (DateTime)value; sb.Append("DateTime(").Append(d.Ticks.ToString(inv)).Append(',').Append(d.Kind).Append(')'); return; }
            if (value is TimeSpan) { sb.Append("TimeSpan(").Append(((TimeSpan)value).Ticks.ToString(inv)).Append(')'); return; }
            if (type.IsPrimitive || value is decimal) { sb.Append(type.Name).Append('(').Append(Convert.ToString(value, inv)).Append(')'); return; }

            if (!type.IsValueType)
            {
                int id;
                if (seen.TryGetValue(value, out id)) { sb.Append("@").Append(id); return; }
                seen[value] = seen.Count + 1;
                sb.Append('#').Append(seen.Count).Append(' ');
            }
            var array = value as Array;
            if (array != null)
            {
                sb.Append(type.GetElementType().FullName).Append('[');
                for (int d = 0; d < array.Rank; d++)
                {
                    if (d > 0) sb.Append(',');
                    sb.Append(array.GetLowerBound(d)).Append(':').Append(array.GetLength(d));
                }
                sb.Append("] {");
                foreach (object item in array) { Indent(sb, depth + 1); DescribeValue(item, sb, seen, depth + 1); }
                Indent(sb, depth); sb.Append('}');
                return;
            }
            sb.Append(type.FullName).Append(" {");
            var serializable = value as ISerializable;
            if (serializable != null)
            {
                var info = new SerializationInfo(type, new FormatterConverter());
                serializable.GetObjectData(info, new StreamingContext(StreamingContextStates.All));
                foreach (SerializationEntry entry in info)
                {
                    Indent(sb, depth + 1); sb.Append(entry.Name).Append(" = ");
                    DescribeValue(entry.Value, sb, seen, depth + 1);
                }
            }
            else
            {
                var members = FormatterServices.GetSerializableMembers(type);
                var values = FormatterServices.GetObjectData(value, members);
                for (int i = 0; i < members.Length; i++)
                {
                    // The formatter's own member names: "Base+field" for a base field it qualifies.
                    Indent(sb, depth + 1);
                    sb.Append(members[i].Name).Append(" = ");
                    DescribeValue(values[i], sb, seen, depth + 1);
                }
            }
            Indent(sb, depth); sb.Append('}');
        }

        static string Escape(string s)
        {
            var sb = new StringBuilder();
            foreach (char ch in s)
            {
                if (ch == '"' || ch == '\\') sb.Append('\\').Append(ch);
                else if (ch < ' ' || ch >= 0xD800 && ch <= 0xDFFF) sb.Append("\\u").Append(((int)ch).ToString("x4"));
                else sb.Append(ch);
            }
            return sb.ToString();
        }
    }
}
