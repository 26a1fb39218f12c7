// .NET mirrors of the classes the binder tests register in C++, compiled into an
// assembly named Assembly-CSharp so that the library names in the streams match the
// binder's default. Field order and names follow the C++ registrations exactly.
//
// Build: mcs -target:library -out:Assembly-CSharp.dll BinderMirror.cs
using System;
using System.Collections.Generic;

namespace Engine
{
    [Serializable] public struct Vector2 { public float x, y; public Vector2(float x, float y) { this.x = x; this.y = y; } }
    [Serializable] public struct Vector3 { public float x, y, z; public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; } }
    [Serializable] public struct Quaternion { public float x, y, z, w; public Quaternion(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; } }
    [Serializable] public struct Color { public float r, g, b, a; public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; } }
    [Serializable] public struct Color32 { public byte r, g, b, a; public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; } }
}

namespace Kvo.BinderTest
{
    public enum eKind { Fruit, Vegetable, Meat }

    [Serializable]
    public class RecordBase
    {
        public long Guid { get; set; }
    }

    [Serializable]
    public class Item : RecordBase
    {
        public int Key;
        public string Name;
        public string Text;
        public float[] Weights;
        public List<float> Ratios;
        public eKind Kind;
        public Engine.Vector2 Size;
        public Engine.Vector3 Offset;
        public Engine.Quaternion Turn;
        public Engine.Color Tint;
        public Engine.Color32 Mark;
    }

    [Serializable]
    public class Table
    {
        public Dictionary<int, Item> Items = new Dictionary<int, Item>();
    }

    [Serializable]
    public class Node
    {
        public string Name;
        public Node Next;
        public Node Other;
    }

    public static class Graphs
    {
        // The same formulas as the C++ tests and benchmark use.
        public static Item MakeItem(int i)
        {
            var item = new Item();
            item.Guid = i * 7L;
            item.Key = 1000 + i;
            item.Name = "아이템 " + i;
            item.Text = "설명 " + i;
            item.Weights = new float[] { i, i * 0.5f, -i };
            item.Ratios = new List<float> { 0.25f * i };
            item.Kind = (eKind)(i % 3);
            item.Size = new Engine.Vector2(i, 1);
            item.Offset = new Engine.Vector3(i, 2 * i, 3 * i);
            item.Turn = new Engine.Quaternion(0, 0, 0, 1);
            item.Tint = new Engine.Color(1, 0.5f, 0.25f, 1);
            item.Mark = new Engine.Color32((byte)(i % 256), 2, 3, 255);
            return item;
        }

        public static Table MakeTable(int count)
        {
            var table = new Table();
            for (int i = 0; i < count; i++) { var item = MakeItem(i); table.Items[item.Key] = item; }
            return table;
        }

        public static Node MakeRing()
        {
            var a = new Node { Name = "a" }; var b = new Node { Name = "b" }; var c = new Node { Name = "c" };
            a.Next = b; b.Next = c; c.Next = a; a.Other = c; b.Other = c;
            return a;
        }
    }
}
