#!/usr/bin/env python3
"""Writes the default profile set into avoutput/ in the layout the program itself writes.

Run it after editing the table below and commit the files; the build only copies them.
"""
import os

STEREO = ["2 (stereo)", "1 (mono)"]

# desc_s, desc_l, format, ext, then (current, values) for: video codec, size, bit rate, frame rate,
# audio codec, bit rate, sample rate, channels.
DVD_RATES = ["4000", "5000", "6000", "7000", "8000", "9000"]
H264_SD_FPS = ["29.97", "25", "23.976"]
PROFILES = [
    ("DVD NTSC", "DVD NTSC (720x480, 29.97 fps, MPEG-2, for DVD players)", "dvd", "mpg",
     ("mpeg2video", ["mpeg2video"]), ("720x480", ["720x480", "352x240"]), ("8000", DVD_RATES),
     ("29.97", ["29.97"]), ("mp2", ["mp2", "ac3"]), ("224", ["192", "224", "256", "384"]),
     ("48000", ["48000"]), ("2 (stereo)", STEREO)),
    ("DVD PAL", "DVD PAL (720x576, 25 fps, MPEG-2, for DVD players)", "dvd", "mpg",
     ("mpeg2video", ["mpeg2video"]), ("720x576", ["720x576", "352x288"]), ("8000", DVD_RATES),
     ("25", ["25"]), ("mp2", ["mp2", "ac3"]), ("224", ["192", "224", "256", "384"]),
     ("48000", ["48000"]), ("2 (stereo)", STEREO)),
    ("VCD NTSC", "Video CD NTSC (352x240, 29.97 fps, MPEG-1)", "vcd", "mpg",
     ("mpeg1video", ["mpeg1video"]), ("352x240", ["352x240"]), ("1150", ["1150"]),
     ("29.97", ["29.97"]), ("mp2", ["mp2"]), ("224", ["224"]), ("44100", ["44100"]),
     ("2 (stereo)", ["2 (stereo)"])),
    ("VCD PAL", "Video CD PAL (352x288, 25 fps, MPEG-1)", "vcd", "mpg",
     ("mpeg1video", ["mpeg1video"]), ("352x288", ["352x288"]), ("1150", ["1150"]),
     ("25", ["25"]), ("mp2", ["mp2"]), ("224", ["224"]), ("44100", ["44100"]),
     ("2 (stereo)", ["2 (stereo)"])),
    ("SVCD NTSC", "Super Video CD NTSC (480x480, 29.97 fps, MPEG-2)", "svcd", "mpg",
     ("mpeg2video", ["mpeg2video"]), ("480x480", ["480x480"]), ("2500", ["1500", "2000", "2500"]),
     ("29.97", ["29.97"]), ("mp2", ["mp2"]), ("224", ["128", "160", "192", "224", "256"]),
     ("44100", ["44100"]), ("2 (stereo)", STEREO)),
    ("SVCD PAL", "Super Video CD PAL (480x576, 25 fps, MPEG-2)", "svcd", "mpg",
     ("mpeg2video", ["mpeg2video"]), ("480x576", ["480x576"]), ("2500", ["1500", "2000", "2500"]),
     ("25", ["25"]), ("mp2", ["mp2"]), ("224", ["128", "160", "192", "224", "256"]),
     ("44100", ["44100"]), ("2 (stereo)", STEREO)),
    ("MPEG-4 AVI", "MPEG-4 AVI (640x480, MPEG-4 video + MP3)", "avi", "avi",
     ("mpeg4", ["mpeg4", "libxvid"]),
     ("640x480", ["320x240", "480x360", "512x384", "640x480", "720x480", "800x600"]),
     ("2000", ["800", "1200", "1600", "2000", "3000", "4000"]), ("29.97", ["29.97", "25", "23.976", "15"]),
     ("libmp3lame", ["libmp3lame"]), ("192", ["128", "160", "192", "256", "320"]),
     ("44100", ["44100", "48000"]), ("2 (stereo)", STEREO)),
    ("H.264 MP4 640x480", "H.264 MP4 (640x480, 29.97 fps, AAC)", "mp4", "mp4",
     ("libx264", ["libx264"]), ("640x480", ["320x240", "480x360", "640x360", "640x480"]),
     ("1500", ["800", "1000", "1500", "2000", "2500"]), ("29.97", H264_SD_FPS),
     ("aac", ["aac"]), ("128", ["96", "128", "160", "192"]), ("44100", ["44100", "48000"]),
     ("2 (stereo)", STEREO)),
    ("H.264 MP4 960x540", "H.264 MP4 (960x540, 29.97 fps, AAC)", "mp4", "mp4",
     ("libx264", ["libx264"]), ("960x540", ["640x360", "960x540"]),
     ("2500", ["1500", "2000", "2500", "3000", "4000"]), ("29.97", H264_SD_FPS),
     ("aac", ["aac"]), ("128", ["96", "128", "160", "192"]), ("44100", ["44100", "48000"]),
     ("2 (stereo)", STEREO)),
]
for height, width, rates, rate in (("720", "1280", ["3000", "4000", "5000", "6000", "8000"], "5000"),
                                    ("1080", "1920", ["6000", "8000", "10000", "12000", "16000"], "8000")):
    size = f"{width}x{height}"
    sizes = ["1920x1080", "1280x720"] if height == "1080" else ["1280x720", "960x540"]
    for fps in ("29.97", "25"):
        PROFILES.append(
            (f"H.264 MP4 {height}p {fps}", f"H.264 MP4 HD ({size}, {fps} fps, AAC)", "mp4", "mp4",
             ("libx264", ["libx264"]), (size, sizes), (rate, rates), (fps, ["29.97", "25", "23.976"]),
             ("aac", ["aac"]), ("160", ["128", "160", "192", "256"]), ("48000", ["44100", "48000"]),
             ("2 (stereo)", STEREO)))
PROFILES += [
    ("FLV", "Flash Video FLV (480x360, Sorenson H.263 + MP3)", "flv", "flv",
     ("flv", ["flv"]), ("480x360", ["320x240", "400x300", "480x360", "640x480"]),
     ("800", ["400", "600", "800", "1200"]), ("29.97", ["29.97", "25", "15"]),
     ("libmp3lame", ["libmp3lame"]), ("128", ["64", "96", "128", "160"]), ("44100", ["44100", "22050"]),
     ("2 (stereo)", STEREO)),
    ("3GP", "3GP for mobile phones (176x144, H.263 + AAC)", "3gp", "3gp",
     ("h263", ["h263"]), ("176x144", ["176x144", "352x288"]), ("128", ["64", "128", "192", "256"]),
     ("15", ["15", "25", "29.97"]), ("aac", ["aac"]), ("32", ["24", "32", "48", "64"]),
     ("22050", ["8000", "16000", "22050", "44100"]), ("1 (mono)", ["1 (mono)", "2 (stereo)"])),
    ("WMV", "Windows Media Video (640x480, WMV 8 + WMA 2)", "asf", "wmv",
     ("wmv2", ["wmv2", "wmv1"]), ("640x480", ["320x240", "480x360", "640x480", "720x480", "800x600"]),
     ("1500", ["500", "800", "1000", "1500", "2000", "3000"]), ("29.97", ["29.97", "25", "15"]),
     ("wmav2", ["wmav2"]), ("128", ["64", "96", "128", "160", "192"]),
     ("44100", ["22050", "44100", "48000"]), ("2 (stereo)", STEREO)),
]
# Modern shapes and rates, after the older set so its indices stay: Full HD at 50 and 60, 4K, vertical
# video for phones and square video.
HD_FAST = ["50", "59.94", "60"]
UHD_FPS = ["25", "29.97", "30"]
AAC_HD = (("aac", ["aac"]), ("160", ["128", "160", "192", "256"]), ("48000", ["44100", "48000"]),
          ("2 (stereo)", STEREO))
for fps in ("50", "60"):
    PROFILES.append(
        (f"H.264 MP4 1080p {fps}", f"H.264 MP4 HD (1920x1080, {fps} fps, AAC)", "mp4", "mp4",
         ("libx264", ["libx264"]), ("1920x1080", ["1920x1080", "1280x720"]),
         ("12000", ["8000", "10000", "12000", "16000", "20000"]), (fps, HD_FAST)) + AAC_HD)
for fps in ("25", "30"):
    PROFILES.append(
        (f"H.264 MP4 4K {fps}", f"H.264 MP4 Ultra HD (3840x2160, {fps} fps, AAC)", "mp4", "mp4",
         ("libx264", ["libx264"]), ("3840x2160", ["3840x2160", "1920x1080"]),
         ("40000", ["20000", "30000", "40000", "50000"]), (fps, UHD_FPS)) + AAC_HD)
for size, rate, rates in (("1080x1920", "8000", ["5000", "6000", "8000", "10000", "12000"]),
                          ("720x1280", "5000", ["3000", "4000", "5000", "6000", "8000"])):
    PROFILES.append(
        (f"H.264 MP4 vertical {size}", f"H.264 MP4 vertical for phones ({size}, 30 fps, AAC)", "mp4",
         "mp4", ("libx264", ["libx264"]), (size, ["1080x1920", "720x1280"]), (rate, rates),
         ("30", ["30", "29.97", "25"])) + AAC_HD)
PROFILES.append(
    ("H.264 MP4 square 1080x1080", "H.264 MP4 square (1080x1080, 30 fps, AAC)", "mp4", "mp4",
     ("libx264", ["libx264"]), ("1080x1080", ["1080x1080"]), ("6000", ["4000", "5000", "6000", "8000"]),
     ("30", ["30", "29.97", "25"])) + AAC_HD)


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace("'", "&apos;").replace('"', "&quot;"))


def parameter(name, current, values):
    assert current in values, (name, current)
    lines = [f'<{name} value="{esc(current)}" list_index="{values.index(current)}" '
             f'value_list_count="{len(values)}">']
    lines += [f'<value_list value="{esc(v)}"/>' for v in values]
    lines.append(f"</{name}>")
    return lines


def profile_text(index, p):
    desc_s, desc_l, fmt, ext = p[:4]
    names = ["codec", "size", "bitrate", "framerate", "codec", "bitrate", "samplerate", "channel"]
    lines = ["<output_profile>",
             f'<format format="{esc(fmt)}" ext="{esc(ext)}" desc_s="{esc(desc_s)}" desc_l="{esc(desc_l)}" '
             f'list_index="{index}"/>',
             "<parameters>", "<video>"]
    for name, (current, values) in zip(names[:4], p[4:8]):
        lines += parameter(name, current, values)
    lines += ["</video>", "<audio>"]
    for name, (current, values) in zip(names[4:], p[8:12]):
        lines += parameter(name, current, values)
    lines += ["</audio>", "</parameters>", "</output_profile>"]
    return "".join(line + "\r\n" for line in lines)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "avoutput")
    folder = os.path.join(root, "video")
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for index, p in enumerate(PROFILES):
        slug = "".join(c if c.isalnum() else "_" for c in p[0].lower())
        with open(os.path.join(folder, f"{index:02d}_{slug}.xml"), "w", newline="") as f:
            f.write(profile_text(index, p))
    with open(os.path.join(root, "profile_group.xml"), "w", newline="") as f:
        f.write('<av_output_profile_group count="1">\r\n'
                '<group id="0" desc="Video files" folder="video"/>\r\n'
                "</av_output_profile_group>\r\n")


if __name__ == "__main__":
    main()
