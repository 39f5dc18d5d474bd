"""Vocabulary of the benchmark tree generator (gen_tree.py).

The order of WORDS is its frequency rank (Zipf): changing it changes every tree.
Non-ASCII words sit between the English ones so they appear at every frequency.
Only letters whose lower-case form is a single simple mapping are used, so the
generator's expected hit counts agree with the index's case folding.
"""

_ENGLISH = """
report data photo project final draft notes backup image document music video
invoice meeting budget summary test config build source client server update
version archive scan letter contract holiday family travel school work home
design review plan schedule table chart index main utils helper model view
controller service manager player record track album cover poster screen
export import sample demo template style theme layout page header footer
module package library plugin driver kernel network socket buffer stream
parser lexer token query result search filter order sort merge split copy
paste print share upload download install setup launch start finish stop
garden kitchen bedroom office studio market street river mountain island
forest desert ocean winter summer spring autumn monday friday january march
april june july august october december morning evening weekend birthday
wedding party dinner lunch recipe shopping grocery account balance payment
salary taxes insurance medical doctor dentist passport ticket flight hotel
station airport museum concert festival lecture lesson course exam homework
thesis chapter appendix figure diagram sketch painting drawing portrait
landscape sunset beach camera lens filter raw edit crop resize thumbnail
preview widget button window dialog menu toolbar panel canvas vector pixel
shader texture mesh scene level sprite sound voice podcast episode season
series movie trailer subtitle lyrics guitar piano drums violin orchestra
client customer vendor supplier partner employee team board minutes agenda
proposal quote estimate receipt statement ledger payroll forecast quarter
annual monthly weekly daily yearly history future present legacy modern
alpha beta gamma delta omega prime vertex matrix tensor vector2 graph tree
node edge cluster shard replica leader follower snapshot journal ledger2
""".split()

_JAPANESE = """
写真 資料 報告書 会議 東京 大阪 京都 旅行 家族 仕事 学校 請求書 見積書 議事録
企画 提案 予算 月報 日報 音楽 動画 画像 設計 仕様 テスト バックアップ ドキュメント
プロジェクト デザイン レポート メモ 日記 年賀状 履歴書 契約書 説明書 まとめ
""".split()

_ACCENTED = """
café résumé naïve façade über müller straße größe élève déjà crème brûlée
señor niño año mañana canción fiesta açaí ação coração são smörgåsbord
fjäll øl ærø kraków łódź žluť čeština
""".split()

_CYRILLIC = """
отчёт документ фото проект архив письмо договор счёт музыка видео
работа дом семья отпуск школа книга заметки таблица план итоги москва
""".split()


def _interleave():
    paired = min(len(_JAPANESE), len(_ACCENTED), len(_CYRILLIC))
    foreign = [w for group in zip(_JAPANESE, _ACCENTED, _CYRILLIC) for w in group]
    foreign += _JAPANESE[paired:] + _ACCENTED[paired:] + _CYRILLIC[paired:]
    words, seen = [], set()
    for position, word in enumerate(_ENGLISH):
        words.append(word)
        if position % 7 == 4 and foreign:
            words.append(foreign.pop(0))
    words.extend(foreign)
    unique = []
    for word in words:
        if word.lower() not in seen:
            seen.add(word.lower())
            unique.append(word)
    return unique


WORDS = _interleave()

# Words outside the ranking, each in about one name of 10,000: the rare queries.
RARE_WORDS = ["zanzibar", "quixotic", "marmalade", "xylophone", "kilimanjaro", "platypus", "zeppelin",
              "quokka", "nebula", "juniper"]

# (extension, weight); "" is a name without extension.
EXTENSIONS = [
    (".jpg", 14), (".txt", 8), (".png", 8), (".pdf", 6), (".cpp", 4), (".h", 4), (".mp3", 5),
    (".docx", 4), (".xlsx", 3), (".md", 3), (".html", 3), (".py", 3), (".js", 3), (".json", 3),
    (".log", 3), (".zip", 2), (".mp4", 2), (".csv", 2), (".xml", 2), (".c", 2), (".JPG", 2),
    (".PDF", 1), (".gz", 1), (".o", 1), (".pptx", 1), (".wav", 1), (".svg", 1), (".ini", 1),
    (".conf", 1), (".sh", 1), (".odt", 1), (".flac", 1), (".mkv", 1), (".bak", 1), ("", 4),
]

CODE_EXTENSIONS = (".cpp", ".h", ".hpp", ".c", ".py", ".js", ".ts", ".rs", ".go", ".java")

SEPARATORS = ("_", "-", " ", "", ".")

FIXED_NAMES = (
    "README.md", "README", "readme.txt", "Makefile", "LICENSE", "CHANGELOG.md", "CMakeLists.txt",
    "index.html", "package.json", "main.cpp", "main.c", "__init__.py", "setup.py", "Cargo.toml",
    "go.mod", "Dockerfile", "TODO", "notes.txt", "desktop.ini", "Thumbs.db", "config.yaml",
    "requirements.txt", "AUTHORS", "INSTALL", "old_readme.txt.bak",
)

FIXED_FOLDERS = (
    "src", "include", "lib", "build", "docs", "doc", "tests", "test", "bin", "assets", "images",
    "Photos", "Music", "Videos", "Downloads", "Documents", "Desktop", "tmp", "old", "archive",
    "node_modules", "vendor", "third_party", "res", "scripts", "Camera Roll", "写真", "ドキュメント",
    "Résumés", "Проекты",
)

HIDDEN_FOLDERS = (".git", ".cache", ".config", ".idea", ".vscode", ".thumbnails", ".svn", ".local",
                  ".Trash-1000", ".npm", ".venv")

HIDDEN_FILES = (".DS_Store", ".gitignore", ".bashrc", ".profile", ".env", ".htaccess", ".editorconfig",
                ".clang-format", ".directory", ".~lock.report.docx#")

# Characters that quoting, globbing or command lines get wrong. No newline or tab:
# the tools' outputs are line and tab separated.
ODD_NAMES = (
    "name with  two spaces.txt", "quote's \"double\".txt", "brackets [1] (copy).jpg",
    "percent 100% & more.txt", "star*and?mark.txt", "hash#tag.md", "dollar $f.txt", "-leading-dash.txt",
    "trailing space .txt", "ends with dot.", "UPPER.TXT", "a", "back\\slash.txt", "semi;colon|pipe.txt",
    "emoji 😀 party.png", "full\u3000width space.txt", "combining e\u0301 accent.txt",
)

# Bytes that are not UTF-8, kept as surrogate escapes: Latin-1 and Shift_JIS names.
INVALID_UTF8_NAMES = (
    "caf\udce9.txt",
    "r\udce9sum\udce9.doc",
    "\udc83e\udc83X\udc83g.txt",  # テスト
)
