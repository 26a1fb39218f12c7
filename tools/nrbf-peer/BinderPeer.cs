// The platform's own BinaryFormatter on the graphs of the binder tests: it writes
// the reference streams, reads what our binder writes, and times itself.
//
//   binder-peer write DIR              DIR/table.bin (5 items), DIR/ring.bin, and
//                                      DIR/table_types_when_needed.bin: the table written
//                                      without member types where the reader's class tells them
//   binder-peer describe FILE...       a canonical text of each table or ring read
//   binder-peer reserialize IN OUT     reads IN and writes the graph again to OUT
//   binder-peer bench COUNT ROUNDS     in-process write and read of a COUNT-item table
//
// Build: mcs -target:library -out:Assembly-CSharp.dll BinderMirror.cs
//        mcs -r:Assembly-CSharp.dll -out:binder-peer.exe BinderPeer.cs
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using Kvo.BinderTest;

public static class BinderPeer
{
    public static int Main(string[] args)
    {
        try
        {
            if (args.Length == 2 && args[0] == "write")
            {
                Directory.CreateDirectory(args[1]);
                Save(Path.Combine(args[1], "table.bin"), Graphs.MakeTable(5));
                Save(Path.Combine(args[1], "ring.bin"), Graphs.MakeRing());
                var typesWhenNeeded = new BinaryFormatter { TypeFormat = FormatterTypeStyle.TypesWhenNeeded };
                using (var s = File.Create(Path.Combine(args[1], "table_types_when_needed.bin")))
                    typesWhenNeeded.Serialize(s, Graphs.MakeTable(5));
                return 0;
            }
            if (args.Length >= 2 && args[0] == "describe")
            {
                for (int i = 1; i < args.Length; i++) Console.Out.Write(Describe(Load(args[i])));
                return 0;
            }
            if (args.Length == 3 && args[0] == "reserialize") { Save(args[2], Load(args[1])); return 0; }
            if (args.Length == 3 && args[0] == "bench") return Bench(int.Parse(args[1]), int.Parse(args[2]));
        }
        catch (Exception e)
        {
            Console.Error.WriteLine("binder-peer: " + e.GetType().FullName + ": " + e.Message);
            return 1;
        }
        Console.Error.WriteLine("usage: binder-peer write DIR | describe FILE... | reserialize IN OUT | bench COUNT ROUNDS");
        return 2;
    }

    static object Load(string path) { using (var s = File.OpenRead(path)) return new BinaryFormatter().Deserialize(s); }
    static void Save(string path, object graph) { using (var s = File.Create(path)) new BinaryFormatter().Serialize(s, graph); }

    static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }

    public static string Describe(object graph)
    {
        var sb = new StringBuilder();
        var table = graph as Table;
        if (table != null)
        {
            sb.Append("table ").Append(table.Items.Count).Append('\n');
            foreach (var pair in table.Items)
            {
                var i = pair.Value;
                sb.Append(pair.Key).Append(": guid=").Append(i.Guid).Append(" key=").Append(i.Key)
                  .Append(" name=").Append(i.Name).Append(" text=").Append(i.Text)
                  .Append(" weights=").Append(string.Join(",", i.Weights.Select(F)))
                  .Append(" ratios=").Append(string.Join(",", i.Ratios.Select(F)))
                  .Append(" kind=").Append(i.Kind)
                  .Append(" size=").Append(F(i.Size.x)).Append(',').Append(F(i.Size.y))
                  .Append(" offset=").Append(F(i.Offset.x)).Append(',').Append(F(i.Offset.y)).Append(',').Append(F(i.Offset.z))
                  .Append(" turn=").Append(F(i.Turn.x)).Append(',').Append(F(i.Turn.y)).Append(',').Append(F(i.Turn.z)).Append(',').Append(F(i.Turn.w))
                  .Append(" tint=").Append(F(i.Tint.r)).Append(',').Append(F(i.Tint.g)).Append(',').Append(F(i.Tint.b)).Append(',').Append(F(i.Tint.a))
                  .Append(" mark=").Append(i.Mark.r).Append(',').Append(i.Mark.g).Append(',').Append(i.Mark.b).Append(',').Append(i.Mark.a)
                  .Append('\n');
            }
            return sb.ToString();
        }
        var node = graph as Node;
        if (node != null)
        {
            var a = node; var b = a.Next; var c = b.Next;
            sb.Append("ring ").Append(a.Name).Append(b.Name).Append(c.Name)
              .Append(" closed=").Append(object.ReferenceEquals(c.Next, a))
              .Append(" shared=").Append(object.ReferenceEquals(a.Other, c) && object.ReferenceEquals(b.Other, c))
              .Append('\n');
            return sb.ToString();
        }
        return "unknown " + (graph == null ? "null" : graph.GetType().FullName) + "\n";
    }

    static int Bench(int count, int rounds)
    {
        var table = Graphs.MakeTable(count);
        var formatter = new BinaryFormatter();
        byte[] bytes = null;
        var write = new Stopwatch(); var read = new Stopwatch();
        for (int r = 0; r <= rounds; r++)
        {
            var ms = new MemoryStream();
            if (r > 0) write.Start();
            formatter.Serialize(ms, table);
            if (r > 0) write.Stop();
            bytes = ms.ToArray();
            if (r > 0) read.Start();
            var back = (Table)formatter.Deserialize(new MemoryStream(bytes));
            if (r > 0) read.Stop();
            if (back.Items.Count != count) throw new Exception("the table came back with " + back.Items.Count + " items");
        }
        double w = write.Elapsed.TotalSeconds / rounds, rd = read.Elapsed.TotalSeconds / rounds;
        var inv = CultureInfo.InvariantCulture;
        Console.Out.WriteLine(string.Format(inv, "bytes {0}", bytes.Length));
        Console.Out.WriteLine(string.Format(inv, "write_seconds {0:R}", w));
        Console.Out.WriteLine(string.Format(inv, "read_seconds {0:R}", rd));
        return 0;
    }
}
